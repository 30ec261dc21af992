// Helpers for the toolkit's tests: a headless run on a chosen adapter with a
// script and a log, and the toolkit started as the program starts it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"
#include "toolkit/toolkit.h"

namespace tktest {

struct Outcome {
  int code = -1;
  std::vector<std::string> log;  // the event log, one line each
  std::vector<uint8_t> pixels;   // the display as the run left it

  // The messages the card sent to the module, as "F0 41 ...", in order.
  std::vector<std::string> MidiOut() const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      const size_t at = line.find(" midi-out ");
      if (at != std::string::npos) out.push_back(line.substr(at + 10));
    }
    return out;
  }
  // The console lines of the log, in order.
  std::vector<std::string> Console() const {
    std::vector<std::string> lines;
    for (const std::string& line : log) {
      const size_t at = line.find(" console ");
      if (at != std::string::npos && line.find_first_not_of("0123456789") == at)
        lines.push_back(line.substr(at + 9));
    }
    return lines;
  }
  bool HasConsole(const std::string& text) const {
    for (const std::string& line : Console())
      if (line == text) return true;
    return false;
  }
  std::string LogText() const {
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    return text;
  }
  // Times (ms) of the log lines of this kind.
  std::vector<long> Times(const std::string& kind) const {
    std::vector<long> times;
    for (const std::string& line : log) {
      const size_t space = line.find(' ');
      if (space != std::string::npos && line.compare(space + 1, kind.size(), kind) == 0 &&
          (line.size() == space + 1 + kind.size() || line[space + 1 + kind.size()] == ' '))
        times.push_back(std::stol(line.substr(0, space)));
    }
    return times;
  }
};

// A directory of its own for one run's files.
inline std::filesystem::path RunDir() {
  // A new folder every time (mkdtemp): a folder of the same name left by a
  // run that was stopped (whose process id came round again) would hand its
  // old files to this one.
  std::string pattern = (std::filesystem::temp_directory_path() / "timbrist-tk-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp",
                                            std::error_code(errno, std::generic_category()));
  return pattern;
}

// Runs `program` headless on `adapter` with this script; extra options after.
inline Outcome Run(const std::string& adapter, const std::string& script,
                   const std::function<void()>& program, std::vector<std::string> extra = {}) {
  const auto dir = RunDir();
  const std::string scriptPath = (dir / "script.txt").string(),
                    logPath = (dir / "log.txt").string();
  std::ofstream(scriptPath) << script;
  std::vector<std::string> args = {"--headless", "--adapter", adapter, "--script",
                                   scriptPath,   "--log",     logPath};
  args.insert(args.end(), extra.begin(), extra.end());
  Outcome outcome;
  outcome.code = pc::Run(args, program);
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) outcome.log.push_back(line);
  outcome.pixels = pc::TheDisplay().pixels;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return outcome;
}

// The toolkit as the start-up leaves it before the screen regions: every
// subsystem's state fresh, graphics on, errors fatal, title bars on, left/bottom text.
inline void StartGraphics() {
  ResetAllSubsystems();
  InitGraphics();
  SetErrorsFatal();
  TitleBarsOn();
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
}

// Toolkit errors only recorded in LastError, for checking several cases in one run.
inline void ErrorsRecordedOnly() {
  toolkitState.ErrorsFatal = false;
  toolkitState.ReportErrors = false;
}

inline std::vector<uint8_t> Pixels() {
  return pc::TheDisplay().pixels;
}
inline int Pixel(int x, int y) {
  return pc::TheDisplay().Row(y)[x];
}

// The screen line of a fatal toolkit error.
inline std::string ErrorLine(int procedure, int code) {
  return "Easel Graphix Error #" + std::to_string(code) + " in procedure #" +
         std::to_string(procedure);
}

}  // namespace tktest

// Whole sessions through the timbrist program itself: the built executable
// run headless on a disk folder of the test's own, with a script of keys,
// mouse actions and MIDI input, and what it leaves behind read back: the exit
// code, the event log, the files of its disk, the printed lines and the
// simulated module's memory.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bgi/font8x8.h"
#include "tests/editing/golden_harness.h"
#include "tests/platform/child_wait.h"

namespace session {

namespace fs = std::filesystem;

// The start-up's screens as a user passes them: each notice page holds 10 s,
// then a key; the information screen holds 4 s more.
inline constexpr const char* kPassNotice =
    "wait 10100\nkey Enter\nwait 10100\nkey Enter\nwait 4200\n";

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int code = -1;
  std::vector<std::string> log;
  std::string errors;  // what the program wrote to its standard error

  // The log lines of one kind ("midi-out", "print", ...), without their time.
  std::vector<std::string> Lines(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      const size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      const std::string rest = line.substr(space + 1);
      if (rest.rfind(kind + " ", 0) == 0)
        out.push_back(rest.substr(kind.size() + 1));
      else if (rest == kind)
        out.push_back("");
    }
    return out;
  }
  // The times (ms) of the log lines of one kind.
  std::vector<uint64_t> Times(const std::string& kind) const {
    std::vector<uint64_t> out;
    for (const std::string& line : log) {
      const size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      const std::string rest = line.substr(space + 1);
      if (rest.rfind(kind + " ", 0) == 0 || rest == kind)
        out.push_back(std::stoull(line.substr(0, space)));
    }
    return out;
  }
  std::string Text() const {
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    return text;
  }
};

// A disk folder and a place for the run's other files, removed afterwards.
class Session {
 public:
  Session() {
    std::string templ = (fs::temp_directory_path() / "timbrist-session-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
    fs::create_directory(Disk());
  }
  ~Session() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Disk() const { return root_ / "disk"; }
  fs::path File(const std::string& name) const { return root_ / name; }
  // The shipped disk's files onto this disk.
  void UseShippedDisk() const {
    for (const auto& entry : fs::directory_iterator(fs::path(TIMBRIST_SOURCE_DIR) / "disk"))
      fs::copy_file(entry.path(), Disk() / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  void WriteDiskFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Disk() / name, std::ios::binary) << bytes;
  }
  std::string DiskFile(const std::string& name) const { return ReadAll(Disk() / name); }
  // The program's configuration folder (XDG_CONFIG_HOME) is the session's
  // own: the options file the test writes here, none unless it does.
  fs::path ConfigHome() const { return root_ / "config"; }
  void WriteOptionsFile(const std::string& text) const {
    fs::create_directories(ConfigHome() / "timbrist");
    std::ofstream(ConfigHome() / "timbrist" / "options", std::ios::binary) << text;
  }
  fs::path OptionsFile() const { return ConfigHome() / "timbrist" / "options"; }
  bool HasDiskFile(const std::string& name) const { return fs::exists(Disk() / name); }

  // Runs the program with the script and these options besides the disk, the
  // log, the printer and the screenshots.
  Outcome Run(const std::string& script, std::vector<std::string> options = {}) const {
    std::ofstream(File("script.txt")) << script;
    std::vector<std::string> args = {std::string(TIMBRIST_BINARY_DIR) + "/timbrist",
                                     "--headless",
                                     "--script",
                                     File("script.txt").string(),
                                     "--log",
                                     File("log.txt").string(),
                                     "--disk",
                                     Disk().string(),
                                     "--printer",
                                     File("printer.txt").string(),
                                     "--screens",
                                     root_.string()};
    args.insert(args.end(), options.begin(), options.end());
    Outcome out;
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen(File("stderr.txt").c_str(), "w", stderr);
      ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Headless runs in virtual time: even a long session ends in seconds; one
    // that has not ended in two minutes is stuck and is killed (code 137).
    const int status = childwait::WaitOrKill(pid, 120'000);
    out.code = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(File("log.txt"));
    for (std::string line; std::getline(in, line);) out.log.push_back(line);
    out.errors = ReadAll(File("stderr.txt"));
    return out;
  }
  std::string Printed() const { return ReadAll(File("printer.txt")); }

  // The simulated module's memory written by --module-state: area and offset
  // to byte.
  std::map<std::pair<int, int>, uint8_t> ModuleState(const std::string& name = "module.txt") const {
    std::map<std::pair<int, int>, uint8_t> bytes;
    std::ifstream in(File(name));
    for (std::string line; std::getline(in, line);) {
      unsigned area = 0, offset = 0;
      if (std::sscanf(line.c_str(), "%x %x:", &area, &offset) != 2) continue;
      std::stringstream rest(line.substr(line.find(':') + 1));
      unsigned byte = 0;
      for (int i = 0; rest >> std::hex >> byte; ++i)
        bytes[{static_cast<int>(area), static_cast<int>(offset) + i}] = static_cast<uint8_t>(byte);
    }
    return bytes;
  }

 private:
  fs::path root_;
};

// ---- Reading the screen of a screenshot -------------------------------------

// A screenshot the run wrote, read back as lit and unlit pixels.
class Screen {
 public:
  explicit Screen(const fs::path& png) {
    const golden::Picture picture = golden::LoadPng(png.string());
    width_ = picture.width;
    height_ = picture.height;
    pixels_.assign(picture.rgb.begin(), picture.rgb.end());
  }
  bool Loaded() const { return !pixels_.empty(); }

  // `length` characters of the 8 x 8 font at text cell (column, row), in the
  // cell grid of an adapter of this height (25 rows of cells, the text's foot
  // 2 pixel rows above the cell's end, 1 below on 200-line screens); '?' where
  // no character matches.
  std::string TextAt(int column, int row, int length) const {
    return TextOnBaseline(column, CellHeight() * row + BaselineOffset(), length);
  }
  // The same for text standing on the pixel row `baseline` (the status
  // panel's texts stand half a cell lower than a row's).
  std::string TextOnBaseline(int column, int baseline, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += CharAt((column + i) * 8, baseline - 8);
    return text;
  }
  // The status panel's TIMBRE column ("Copied", "Compare").
  std::string StatusTimbre() const {
    return TextOnBaseline(26, CellHeight() / 2 + CellHeight() * 23 + BaselineOffset(), 7);
  }
  // Lit pixels in the rectangle from (x1, y1) to (x2, y2).
  int LitIn(int x1, int y1, int x2, int y2) const {
    int lit = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) lit += Lit(x, y) ? 1 : 0;
    return lit;
  }
  int CellHeight() const { return (height_ + 2) / 25; }
  int BaselineOffset() const { return height_ <= 200 ? 1 : -2; }
  // The message line's text, its 38 cells from column 39 of row 22, without the
  // blanks at its end.
  std::string MessageLine() const {
    std::string text = TextAt(39, 22, 38);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

 private:
  bool Lit(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return pixels_[static_cast<size_t>(y) * width_ + x] != 0;
  }
  char CharAt(int x, int top) const {
    uint8_t seen[8];
    for (int r = 0; r < 8; ++r) {
      seen[r] = 0;
      for (int b = 0; b < 8; ++b)
        if (Lit(x + b, top + r)) seen[r] = static_cast<uint8_t>(seen[r] | (0x80 >> b));
    }
    for (int code = 32; code < 256; ++code) {
      const uint8_t* glyph = pc::PcFontGlyph(static_cast<uint8_t>(code));
      bool same = true;
      for (int r = 0; r < 8 && same; ++r) same = glyph[r] == seen[r];
      if (same) return static_cast<char>(code);
    }
    return '?';
  }

  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;  // 0xRRGGBB; any colour but black is lit
};

}  // namespace session

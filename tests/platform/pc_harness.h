// Helpers for the PC's tests: a scratch directory that is the current one
// while a test runs, and headless runs with a script and a log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pctest {

// A fresh directory, made the current one (drive C:) for the test's life.
class ScratchDir {
 public:
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "timbrist-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path path_, old_;
};

struct HeadlessResult {
  int code = -1;
  std::vector<std::string> log;  // the event log's lines
  bool Logged(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  std::string LogText() const {
    std::string text;
    for (const auto& l : log) text += l + "\n";
    return text;
  }
};

// Runs `program` headless in the current directory with this script (written
// to a file) and extra options; returns the exit code and the log.
inline HeadlessResult RunHeadless(const std::string& script, const std::function<void()>& program,
                                  std::vector<std::string> extra = {}) {
  const std::string scriptPath = "pc-test-script.txt", logPath = "pc-test-log.txt";
  std::ofstream(scriptPath) << script;
  std::vector<std::string> args = {"--headless", "--script", scriptPath, "--log", logPath};
  args.insert(args.end(), extra.begin(), extra.end());
  HeadlessResult result;
  result.code = pc::Run(args, program);
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) result.log.push_back(line);
  std::remove(scriptPath.c_str());
  std::remove(logPath.c_str());
  return result;
}

}  // namespace pctest

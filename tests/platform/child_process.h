// The child processes of the tests that run servers and programs of their
// own (a JACK server, mt32sim, Xvfb, the timbrist program in its window):
// started with their output on a pipe that the test reads, ended with the
// test process however that ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/platform/child_wait.h"

namespace childproc {

inline uint64_t Monotonic() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

inline void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// What a shell command writes on its standard output.
inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// A child process, its standard output on a pipe, these environment variables
// set for it besides the test's. It is sent SIGTERM when the test process ends.
class Child {
 public:
  bool Start(const std::vector<std::string>& argv,
             const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    seen_.clear();
    ended_ = false;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(fds[1], 1);
      if (mergeErrors_) ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::close(fds[1]);
      // The programs a test starts read no options file of the user's.
      ::setenv("XDG_CONFIG_HOME", "/nonexistent/timbrist-test-config", 1);
      // Nor the user's sound library: a folder that cannot be made.
      ::setenv("XDG_DATA_HOME", "/nonexistent/timbrist-test-data", 1);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    return pid_ > 0;
  }
  // Its standard error too on the pipe, for the children started after.
  void ReadErrorsToo() { mergeErrors_ = true; }
  // Reads its output until it holds `text`; false after `ms` or at its end.
  bool WaitFor(const std::string& text, int ms) {
    const uint64_t end = Monotonic() + static_cast<uint64_t>(ms) * 1000;
    while (seen_.find(text) == std::string::npos) {
      const uint64_t now = Monotonic();
      if (now >= end) return false;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>((end - now) / 1000) + 1) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  // What it has written so far, as far as WaitFor has read it.
  const std::string& Output() const { return seen_; }
  // Still running; reaps it when it has ended.
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return !ended_;
  }
  // Waits up to `ms` for its end; its exit code (128 + the signal that ended
  // it), or -1 when it still runs.
  int Wait(int ms) {
    if (pid_ <= 0) return -1;
    const uint64_t end = Monotonic() + static_cast<uint64_t>(ms) * 1000;
    while (Running()) {
      if (Monotonic() >= end) return -1;
      SleepMs(10);
    }
    pid_ = -1;
    // The rest of its output, to its end.
    char buffer[256];
    for (pollfd p{out_, POLLIN, 0}; ::poll(&p, 1, 200) > 0;) {
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen_.append(buffer, static_cast<size_t>(n));
    }
    ::close(out_);
    out_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  // This signal by its process id, then its exit code; SIGKILL after 20 s
  // when it has not ended by then (the code then says so: 137).
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    if (Running()) ::kill(pid_, signal);  // not once reaped: the id may be another's by now
    const int code = Wait(20'000);
    if (code != -1) return code;
    if (Running()) ::kill(pid_, SIGKILL);
    return Wait(10'000);
  }
  ~Child() { Stop(); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  bool mergeErrors_ = false;
  int status_ = 0;
  std::string seen_;
};

// An environment variable set for the test's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { had_ ? (void)::setenv(name_, old_.c_str(), 1) : (void)::unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace childproc

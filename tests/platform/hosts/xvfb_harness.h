// Helpers for the tests of the window host on a real X server: an Xvfb of
// its own, the program in a child process on that display whose standard
// output the test reads line by line, xdotool to drive its window, and the
// processor time and wake-ups of the child.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/hosts/host_parts.h"
#include "platform/machine.h"
#include "tests/platform/child_wait.h"

extern char** environ;

namespace xvfbtest {

using Clock = std::chrono::steady_clock;

inline bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline bool HaveXvfbAndXdotool() {
  return OnPath("Xvfb") && OnPath("xdotool");
}

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// An Xvfb server on a display number of its own choosing, stopped at the
// end. It is ready when it says so: with -displayfd it writes the number of
// its display to a pipe once it takes connections (the socket file alone
// shows up before it does).
class Xvfb {
 public:
  bool Start() {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                     "-screen",   "0",          "1024x768x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (rc != 0) {
      ::close(ready[0]);
      pid_ = -1;
      return false;
    }
    // Its display's number and a newline; nothing when it ends first. The
    // bound is a last resort for a server that hangs.
    std::string number;
    for (auto end = Clock::now() + std::chrono::seconds(60);
         number.find('\n') == std::string::npos && Clock::now() < end;) {
      pollfd p{ready[0], POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char chunk[16];
      const ssize_t n = ::read(ready[0], chunk, sizeof chunk);
      if (n <= 0) break;
      number.append(chunk, static_cast<size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
      Stop();
      return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      childwait::WaitOrKill(pid_, 10'000);
    }
    pid_ = -1;
  }
  ~Xvfb() { Stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Reads the child's lines until one starts with `prefix`.
inline std::string WaitForLine(int fd, std::string& buffer, const std::string& prefix,
                               int seconds = 20) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    for (size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
      std::string line = buffer.substr(0, eol);
      buffer.erase(0, eol + 1);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return "(timed out waiting for '" + prefix + "')";
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return "(the child ended before '" + prefix + "')";
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// The seconds a measurement of processor time lasts: TIMBRIST_IDLE_SECONDS,
// 1 when it is not set (scripts/idle-cpu sets 10).
inline double MeasureSeconds() {
  const char* setting = std::getenv("TIMBRIST_IDLE_SECONDS");
  return setting ? std::atof(setting) : 1.0;
}

// What each thread of a process has used so far: processor time in
// nanoseconds (the scheduler's own account) and the times it went to sleep.
struct ThreadUse {
  unsigned long long nanos = 0;
  long sleeps = 0;
};
inline std::map<std::string, ThreadUse> ThreadsUse(pid_t pid) {
  std::map<std::string, ThreadUse> use;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    ThreadUse& u = use[task.path().filename().string()];
    std::ifstream(task.path() / "schedstat") >> u.nanos;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.sleeps = std::stol(line.substr(24));
  }
  return use;
}

// What the process used over MeasureSeconds(), counting the threads alive
// throughout: the share of one core in percent, and its wake-ups a second.
struct ProcessUse {
  double percent = 0;
  double wakeUps = 0;
};
inline ProcessUse MeasureUse(pid_t pid) {
  const double seconds = MeasureSeconds();
  const auto before = ThreadsUse(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  ProcessUse use;
  for (const auto& [tid, after] : ThreadsUse(pid)) {
    const auto was = before.find(tid);
    if (was == before.end()) continue;
    use.percent += 100.0 * static_cast<double>(after.nanos - was->second.nanos) / 1e9 / seconds;
    use.wakeUps += static_cast<double>(after.sleeps - was->second.sleeps) / seconds;
  }
  return use;
}

// The share of one core the process uses over MeasureSeconds(), in percent.
inline double CpuPercent(pid_t pid) {
  return MeasureUse(pid).percent;
}

// The PC with the window host (scale 1) running `program` in a child process
// on the server's display, with these environment variables besides;
// its standard output is read through Line. Killed at the end if it is still
// running.
class WindowChild {
 public:
  WindowChild(const Xvfb& server, const std::function<void()>& program,
              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::setenv("DISPLAY", server.display().c_str(), 1);
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      // The window's program never touches the user's sound library.
      ::setenv("XDG_DATA_HOME", "/nonexistent/timbrist-test-data", 1);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      const int code = pc::Run({"--scale", "1"}, program, pc::RealHostParts());
      std::fflush(stdout);
      ::_exit(code);
    }
    ::close(out[1]);
    out_ = out[0];
    xdotool_ = "DISPLAY=" + server.display() + " timeout 10 xdotool ";
  }
  ~WindowChild() {
    if (pid_ > 0) childwait::WaitOrKill(pid_, 0);
    if (out_ >= 0) ::close(out_);
  }
  bool Started() const { return pid_ > 0 && out_ >= 0; }
  pid_t pid() const { return pid_; }
  // The next line of the child's output that starts with `prefix`.
  std::string Line(const std::string& prefix, int seconds = 20) {
    return WaitForLine(out_, buffer_, prefix, seconds);
  }
  // xdotool with these arguments on the child's display.
  std::string Xdotool(const std::string& arguments) const { return Shell(xdotool_ + arguments); }
  // The program's window, found by its name and focused; empty when none
  // showed within 10 s.
  std::string FocusWindow() const {
    std::string window;
    for (auto end = Clock::now() + std::chrono::seconds(10);
         window.empty() && Clock::now() < end;) {
      std::istringstream(Xdotool("search --name '^Timbrist$' 2>/dev/null")) >> window;
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!window.empty()) Xdotool("windowfocus --sync " + window);
    return window;
  }
  // Waits up to `seconds` for the child's end; its exit status as waitpid
  // gives it (killed by SIGKILL when it had not ended by then).
  int Wait(int seconds = 60) {
    const int status = childwait::WaitOrKill(pid_, seconds * 1000);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string xdotool_;
};

}  // namespace xvfbtest

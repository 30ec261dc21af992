// A private JACK server (its dummy back end) with mt32sim on it as a process
// of its own, for the tests that run the program's card on real JACK ports.
//
// JACK keeps its servers in a registry of 8 places shared by the whole
// machine, and takes a dead server's place back only when a server of the same
// name starts. The rig therefore uses the names timbrist-test-0 to -7, the
// first whose server is not running, so that a run that was killed leaves
// nothing behind that the next run does not reclaim; its server and module
// end with the test process, however that ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/midiport/jack_watch.h"
#include "tests/platform/child_wait.h"

namespace jacktest {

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
      ::close(fds[0]);
      ::close(fds[1]);
      // The programs a test starts read no options file of the user's.
      ::setenv("XDG_CONFIG_HOME", "/nonexistent/timbrist-test-config", 1);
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

// The JACK server (its name in JACK_DEFAULT_SERVER for the rig's life) and
// mt32sim on it.
struct JackRig {
  std::string jackd = FindOnPath("jackd"), lsp = FindOnPath("jack_lsp");
  std::string server;
  std::optional<ScopedEnv> serverName;
  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  Child jack, module;
  bool nameTaken = false;  // RestartServer found its server's name taken by another run's server

  bool Installed() const { return !jackd.empty() && !lsp.empty(); }
  // A server answers under this name.
  bool Answers(const std::string& name) const {
    return std::system(("timeout 5 " + lsp + " -s " + name + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The ports on the rig's server, one a line.
  std::string Ports() const { return Run("timeout 5 " + lsp + " -s " + server + " 2>/dev/null"); }
  // The cycles the server has missed (xruns) since it started, as JACK
  // reports them to a client of the rig's own. A test that counts MIDI
  // messages accepts the loss of one only where this is not 0.
  long Xruns() const { return xrunWatch_ ? xrunWatch_->Xruns() : 0; }

  // `period`: frames per JACK cycle, at 48 kHz (256: 5.3 ms).
  bool Start(std::vector<std::string> simArgs = {}, const std::string& period = "256") {
    if (!StartServer(period)) return false;
    xrunWatch_ = std::make_unique<pc::JackWatch>();
    if (!xrunWatch_->Open("xrun-count")) return false;
    simArgs.insert(simArgs.begin(), std::string(TIMBRIST_BINARY_DIR) + "/mt32sim");
    simArgs_ = simArgs;
    return module.Start(simArgs) && module.WaitFor("mt32sim: ready", 5000);
  }
  // The server again under its name (it was stopped), then mt32sim on it
  // again.
  bool RestartServer(const std::string& period = "256") {
    jack.Stop();
    module.Stop();
    if (!jack.Start({jackd, "-n", server, "-d", "dummy", "-r", "48000", "-p", period}))
      return false;
    // As in StartServer: ours when it answers and still runs 100 ms later
    // (another run may have taken the name while it was free).
    bool up = false;
    for (int i = 0; i < 100 && jack.Running() && !up; ++i) {
      up = Answers(server);
      if (!up) SleepMs(50);
    }
    if (up) SleepMs(100);
    if (!up || !jack.Running()) {
      nameTaken = !jack.Running() && Answers(server);
      return false;
    }
    return module.Start(simArgs_) && module.WaitFor("mt32sim: ready", 5000);
  }
  // mt32sim again, with the arguments it was first started with (its last
  // run ended).
  bool RestartModule() {
    module.Stop();
    return module.Start(simArgs_) && module.WaitFor("mt32sim: ready", 5000);
  }

 private:
  bool StartServer(const std::string& period) {
    for (int n = 0; n < 8; ++n) {
      const std::string name = "timbrist-test-" + std::to_string(n);
      if (Answers(name)) continue;  // another run's server
      if (!jack.Start({jackd, "-n", name, "-d", "dummy", "-r", "48000", "-p", period}))
        return false;
      // A jackd that finds the name taken, by a server that started meanwhile
      // or by a live process with a dead server's id, ends within 50 ms: the
      // server is ours when it answers and ours still runs 100 ms later.
      for (int i = 0; i < 100 && jack.Running(); ++i) {
        if (Answers(name)) {
          SleepMs(100);
          if (!jack.Running()) break;
          server = name;
          serverName.emplace("JACK_DEFAULT_SERVER", server);
          return true;
        }
        SleepMs(50);
      }
      jack.Stop();
    }
    return false;
  }
  std::vector<std::string> simArgs_;
  std::unique_ptr<pc::JackWatch> xrunWatch_;
};

}  // namespace jacktest

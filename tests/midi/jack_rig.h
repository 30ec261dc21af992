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

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/midiport/jack_watch.h"
#include "tests/platform/child_process.h"

namespace jacktest {

using childproc::Child;
using childproc::FindOnPath;
using childproc::Monotonic;
using childproc::Run;
using childproc::ScopedEnv;
using childproc::SleepMs;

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

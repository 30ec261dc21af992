// mt32sim: the simulated MT-32 as a program of its own, on MIDI ports that
// other programs connect to (ALSA or JACK as --midi-api says; by default
// ALSA, or JACK where ALSA cannot be opened). It
// answers as the module inside the PC does: a request a few milliseconds
// after it arrived, each reply message sent when its last byte would have
// left a MIDI cable (320 µs a byte). It ends on SIGTERM or SIGINT, writing its
// memory to the state file if one is named. Exit codes: 2 for a bad option or
// a file that cannot be read or written, 1 when the MIDI system cannot be
// opened or goes away.
#include <signal.h>
#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "model/addresses.h"
#include "platform/midiport/midi_port.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"
#include "platform/mt32sim/sim_module.h"
#include "platform/option_table.h"
#include "platform/options.h"
#include "starter/starter_bank.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) {
  stopRequested = 1;
}

uint64_t NowMicros() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMicros(uint64_t micros) {
  timespec ts{0, static_cast<long>(micros) * 1000};
  nanosleep(&ts, nullptr);
}

constexpr uint64_t kPollMicros = 250;  // how often the ports are looked at

// mt32sim's set-up, from its command line.
struct SimOptions {
  std::string name = "mt32sim";
  std::string statePath, initPath, faultName, arrivalsPath;
  pc::MidiSystem system;
  bool help = false, version = false;
};

template <std::string SimOptions::*field>
bool Keep(SimOptions& o, const std::string& value, std::string&) {
  o.*field = value;
  return true;
}
template <bool SimOptions::*field>
bool Flag(SimOptions& o, const std::string&, std::string&) {
  o.*field = true;
  return true;
}

using pc::kCommandLineOnly;
const pc::OptionRow<SimOptions> kOptions[] = {
    {{"--name", nullptr, "NAME", "client and port name (default mt32sim)", kCommandLineOnly},
     [](SimOptions& o, const std::string& v, std::string& why) {
       if (!pc::CheckClientName(v, why)) return why = "--name: " + why, false;
       return o.name = v, true;
     }},
    {{"--midi-api", nullptr, "API",
      "the MIDI system: alsa or jack (default: ALSA, or JACK where ALSA cannot be opened)",
      kCommandLineOnly},
     [](SimOptions& o, const std::string& v, std::string& why) {
       o.system.api = v;
       for (char& c : o.system.api)
         c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       if (o.system.api == "alsa" || o.system.api == "jack") return true;
       why = "unknown MIDI system '" + o.system.api + "' for --midi-api (alsa or jack)";
       return false;
     }},
    {{"--verbose", nullptr, nullptr, "the MIDI libraries' own messages on standard error",
      kCommandLineOnly},
     [](SimOptions& o, const std::string&, std::string&) { return o.system.verbose = true, true; }},
    {{"--module-state", nullptr, "FILE", "write the module's memory to FILE at the end",
      kCommandLineOnly},
     Keep<&SimOptions::statePath>},
    {{"--module-init", nullptr, "FILE",
      "load the module's memory from FILE at the start (without it, timbre memory holds the "
      "starter bank)",
      kCommandLineOnly},
     Keep<&SimOptions::initPath>},
    {{"--module-fault", nullptr, "KIND", "noreply, reject, wrong, truncate or long replies",
      kCommandLineOnly},
     [](SimOptions& o, const std::string& v, std::string& why) {
       pc::SimFault fault;
       if (pc::ParseSimFault(v, fault)) return o.faultName = v, true;
       why = "unknown fault '" + v + "' (noreply, reject, wrong, truncate, long)";
       return false;
     }},
    {{"--arrivals", nullptr, "FILE",
      "one line per message received: the monotonic clock in microseconds, then the message in "
      "hex",
      kCommandLineOnly},
     Keep<&SimOptions::arrivalsPath>},
    {{"--version", nullptr, nullptr, "the program's version, and end", kCommandLineOnly},
     Flag<&SimOptions::version>},
    {{"--help", "-h", nullptr, "this text", kCommandLineOnly}, Flag<&SimOptions::help>},
};

std::string Usage() {
  return "usage: mt32sim [options]  (--name=value works as well as --name value)\n" +
         pc::OptionsHelpText(pc::TextsOf(std::span<const pc::OptionRow<SimOptions>>(kOptions)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::span<const pc::OptionRow<SimOptions>> table(kOptions);
  // The build's own question, for the manual page (not an option of the table).
  if (args.size() == 1 && args[0] == pc::kOptionsRoffArg)
    return std::fputs(pc::OptionsRoff(pc::TextsOf(table)).c_str(), stdout) < 0;
  SimOptions options;
  options.system.program = "mt32sim";
  std::string error;
  if (!pc::ParseByTable(table, args, options, error)) {
    std::fprintf(stderr, "mt32sim: %s\n", error.c_str());
    return 2;
  }
  if (options.help) return std::fputs(Usage().c_str(), stdout), 0;
  if (options.version) return std::fputs(pc::VersionLine("mt32sim").c_str(), stdout), 0;
  const std::string& name = options.name;
  const std::string& statePath = options.statePath;
  const std::string& initPath = options.initPath;
  const std::string& faultName = options.faultName;
  const std::string& arrivalsPath = options.arrivalsPath;
  const pc::MidiSystem& system = options.system;
  pc::SimFault fault = pc::SimFault::None;
  pc::ParseSimFault(faultName, fault);  // checked with the options
  pc::SimModule module(fault);
  if (!statePath.empty() && !pc::CheckWritable(statePath, error)) {
    std::fprintf(stderr, "mt32sim: cannot write the module state to %s: %s\n", statePath.c_str(),
                 error.c_str());
    return 2;
  }
  if (!initPath.empty()) {
    if (!module.LoadState(initPath, error)) {
      std::fprintf(stderr, "mt32sim: %s\n", error.c_str());
      return 2;
    }
    module.KeepAsResetState();
  } else {
    // The starter bank in timbre memory, as after a reset too.
    const auto timbres = StarterTimbres();
    for (size_t slot = 0; slot < timbres.size(); ++slot)
      for (int i = 0; i < kTimbreBytes; ++i)
        module.Write(kAreaTimbreMemory, static_cast<uint16_t>(256 * slot + i), timbres[slot][i]);
    module.KeepAsResetState();
  }
  std::FILE* arrivals = nullptr;
  if (!arrivalsPath.empty() && !(arrivals = std::fopen(arrivalsPath.c_str(), "w"))) {
    std::fprintf(stderr, "mt32sim: cannot write %s\n", arrivalsPath.c_str());
    return 2;
  }
  std::unique_ptr<pc::MidiLink> link = pc::OpenVirtualMidiPorts(name, error, system);
  if (!link) {
    std::fprintf(stderr, "mt32sim: %s\n", error.c_str());
    return 1;
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  std::printf("mt32sim: ready, ports '%s:MIDI in' and '%s:MIDI out'\n", name.c_str(), name.c_str());
  std::fflush(stdout);

  struct Due {
    uint64_t at;
    pc::MidiMessage message;
  };
  std::deque<Due> replies;
  uint64_t outputFreeAt = 0;
  std::vector<pc::MidiMessage> received;
  int code = 0;
  while (!stopRequested) {
    const uint64_t now = NowMicros();
    link->Receive(now, received);
    for (const pc::MidiMessage& message : received) {
      if (arrivals) {
        std::fprintf(arrivals, "%llu %s\n", static_cast<unsigned long long>(now),
                     pc::HexBytes(message).c_str());
        std::fflush(arrivals);
      }
      uint64_t at = std::max(now + pc::kSimReplyDelayMicros, outputFreeAt);
      for (pc::MidiMessage& reply : module.Receive(message)) {
        at += reply.size() * pc::kMidiByteMicros;  // sent when it has crossed the cable
        replies.push_back({at, std::move(reply)});
      }
      outputFreeAt = at;
    }
    received.clear();
    while (!replies.empty() && replies.front().at <= now) {
      if (!link->Send(replies.front().message, now)) break;
      replies.pop_front();
    }
    if (link->Lost()) {
      std::fprintf(stderr, "mt32sim: the MIDI system has gone away\n");
      code = 1;
      break;
    }
    SleepMicros(kPollMicros);
  }
  link->Shutdown();
  if (arrivals) std::fclose(arrivals);
  if (!statePath.empty() && !module.SaveState(statePath, error)) {
    std::fprintf(stderr, "mt32sim: %s\n", error.c_str());
    return 2;
  }
  return code;
}

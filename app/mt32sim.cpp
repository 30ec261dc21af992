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
#include <string>
#include <vector>

#include "model/addresses.h"
#include "platform/midiport/midi_port.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"
#include "platform/mt32sim/sim_module.h"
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

const char* kUsage =
    "usage: mt32sim [options]\n"
    "  --name NAME           client and port name (default mt32sim)\n"
    "  --midi-api API        the MIDI system: alsa or jack (default: ALSA, or JACK\n"
    "                        where ALSA cannot be opened)\n"
    "  --verbose             the MIDI libraries' own messages on standard error\n"
    "  --module-state FILE   write the module's memory to FILE at the end\n"
    "  --module-init FILE    load the module's memory from FILE at the start\n"
    "                        (without it, timbre memory holds the starter bank)\n"
    "  --module-fault KIND   noreply, reject, wrong, truncate or long replies\n"
    "  --arrivals FILE       one line per message received: the monotonic clock in\n"
    "                        microseconds, then the message in hex\n";

}  // namespace

int main(int argc, char** argv) {
  std::string name = "mt32sim", statePath, initPath, faultName, arrivalsPath;
  pc::MidiSystem system;
  system.program = "mt32sim";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--name")
      ok = value(name);
    else if (arg == "--module-state")
      ok = value(statePath);
    else if (arg == "--module-init")
      ok = value(initPath);
    else if (arg == "--module-fault")
      ok = value(faultName);
    else if (arg == "--arrivals")
      ok = value(arrivalsPath);
    else if (arg == "--midi-api")
      ok = value(system.api);
    else if (arg == "--verbose")
      system.verbose = true;
    else if (arg == "--help" || arg == "-h")
      return std::fputs(kUsage, stdout), 0;
    else
      ok = false;
    if (!ok) {
      std::fprintf(stderr, "mt32sim: bad option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  for (char& c : system.api) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!system.api.empty() && system.api != "alsa" && system.api != "jack") {
    std::fprintf(stderr, "mt32sim: unknown MIDI system '%s' for --midi-api (alsa or jack)\n",
                 system.api.c_str());
    return 2;
  }
  pc::SimFault fault = pc::SimFault::None;
  if (!pc::ParseSimFault(faultName, fault)) {
    std::fprintf(stderr, "mt32sim: unknown fault '%s' (noreply, reject, wrong, truncate, long)\n",
                 faultName.c_str());
    return 2;
  }
  pc::SimModule module(fault);
  std::string error;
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
  std::printf("mt32sim: ready\n");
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

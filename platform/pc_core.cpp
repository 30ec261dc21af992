// The PC's clock, its interrupt delivery, the exit path and Run.
#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/bgi/display.h"
#include "platform/hosts/recorder.h"
#include "platform/machine.h"

namespace pc {

namespace {
Machine idleMachine;
}

Machine* detail::currentMachine = &idleMachine;

// Serves a raised interrupt when its line is unmasked and none of its own is
// in service: the handler runs now, between two of the program's steps, and
// ends it by writing 20h to port 20h.
static void DeliverInterrupts() {
  Machine& m = TheMachine();
  for (int line = 0; line < 8; ++line) {
    const uint8_t bit = static_cast<uint8_t>(1u << line);
    if (!(m.pic.requested & bit) || (m.pic.mask & bit) || (m.pic.inService & bit)) continue;
    InterruptHandler handler = m.vectors[0x08 + line];
    if (!handler) continue;
    m.pic.requested &= static_cast<uint8_t>(~bit);
    m.pic.inService |= bit;
    handler();
  }
}

void RaiseIrq(int line) {
  TheMachine().pic.requested |= static_cast<uint8_t>(1u << line);
}

void PassTime(uint64_t micros) {
  Machine& m = TheMachine();
  if (!m.host) return;
  const uint64_t until = m.host->Now() + micros;
  for (;;) {
    // The clock stops at whatever falls due on the way, the card's next byte
    // and the host's next scripted event, so that each takes effect at its time.
    const uint64_t now = m.host->Now();
    uint64_t step = std::min(until, std::max(m.host->NextEventTime(), now));
    if (m.card) step = std::min(step, std::max(m.card->NextEventTime(), now));
    m.host->WaitUntil(step);
    if (m.card) m.card->Advance(m.host->Now());
    DeliverInterrupts();
    if (m.host->Now() >= until) break;
  }
}

uint64_t Micros() {
  Machine& m = TheMachine();
  return m.host ? m.host->Now() : 0;
}

void Delay(unsigned ms) {
  PassTime(static_cast<uint64_t>(ms) * 1000);
  if (Host* host = TheMachine().host.get()) host->Present();
}

void PollPause() {
  PassTime(kPollMicros);
}

void Exit(int code) {
  throw ExitRequest{code};
}

void SetUnsavedWorkProbe(UnsavedWorkProbe probe) {
  TheMachine().unsavedWork = probe;
}

uint8_t UnsavedWorkNow() {
  const UnsavedWorkProbe probe = TheMachine().unsavedWork;
  return probe ? probe() : 0;
}

bool NoticeSkipped() {
  return TheMachine().options.noNotice;
}

std::string LibraryFile() {
  const Options& o = TheMachine().options;
  if (!o.library.empty() || o.headless) return o.library;
  return DefaultLibraryFile();
}

void PcFailed(std::string what) {
  Machine& m = TheMachine();
  if (m.failure.empty()) m.failure = std::move(what);
}

int Run(const std::vector<std::string>& args, const std::function<void()>& program) {
  return Run(args, program, HostParts{});
}

int Run(const std::vector<std::string>& args, const std::function<void()>& program,
        const HostParts& parts) {
  std::string error;
  std::optional<Options> options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(OptionsHelp().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(VersionLine("timbrist").c_str(), stdout);
    return 0;
  }
  if (options->listMidi) {
    if (!parts.listMidiPorts) {
      std::fputs("timbrist: this program has no MIDI ports\n", stderr);
      return 2;
    }
    // No MIDI system to list is a failure of the listing, not a bad option.
    return parts.listMidiPorts(*options) ? 0 : 1;
  }
  Machine fresh;
  fresh.options = *options;
  if (!options->record.empty() && !(fresh.recorder = Recorder::Open(*options, error))) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  // The card first: a port that is not there ends the run before a window opens.
  fresh.card = MakeCard(*options, error, parts, fresh.recorder.get());
  if (!fresh.card && !error.empty()) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  if (options->headless) {
    fresh.host = MakeHeadlessHost(*options, error);
  } else if (parts.makeWindowHost) {
    fresh.host = parts.makeWindowHost(*options, error);
  } else {
    error = "this program has no window: use --headless";
  }
  if (!fresh.host) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  TheDisplay() = Display{};
  // The BIOS video mode at power-on: 80 x 25 text, colour (3) or monochrome (7).
  const bool mono = options->adapter == "herc" || options->adapter == "egamono";
  fresh.biosData[kBiosVideoModeOffset] = mono ? 7 : 3;
  // A write beyond a size limit of the host (ulimit -f) fails like a full disk
  // (result code 101) instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // The PC of the run is the current one until Run returns, however it ends.
  struct Current {
    Machine* previous;
    ~Current() { detail::currentMachine = previous; }
  } current{detail::currentMachine};
  detail::currentMachine = &fresh;
  ConsoleClearScreen();  // a blank text screen, before the program runs
  RemoveLeftoverNewFiles();
  int code = 0;
  try {
    program();
  } catch (const ExitRequest& request) {
    code = request.code;
  }
  FlushConsoleLine();
  NoSound();
  CloseAllFiles();  // as DOS closes a program's files when it ends
  if (fresh.card) fresh.card->Shutdown();
  // What the PC failed to write is not reported as success.
  if (!fresh.failure.empty() && code == 0) code = 2;
  fresh.host->Log("exit", std::to_string(code));
  if (fresh.recorder) fresh.recorder->End(fresh.host->Now(), code);
  if (!fresh.failure.empty()) {
    std::fprintf(stderr, "timbrist: %s\n", fresh.failure.c_str());
    if (code == 0) code = 2;
  }
  return code;
}

}  // namespace pc

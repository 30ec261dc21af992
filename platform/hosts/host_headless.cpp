// The headless host: virtual time, input from a script, an event log, the
// monitor's picture written out as PNG. Nothing here waits in real time:
// letting time pass only moves the clock, playing the script's events that
// fall due on the way.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/bgi/monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/png_writer.h"
#include "platform/hosts/script.h"
#include "platform/machine.h"

namespace pc {

namespace {

// How long the program may go on waiting for input once the script is used up.
constexpr uint64_t kExhaustedMicros = 60'000'000;

class HeadlessHost final : public Host {
 public:
  HeadlessHost(const Options& options, Script script)
      : script_(std::move(script)),
        screens_(options.screens.empty() ? "." : options.screens),
        logPath_(options.log) {
    if (!options.log.empty()) log_.open(options.log);
  }
  bool Opened(const Options& options) const { return options.log.empty() || log_.is_open(); }

  bool IsHeadless() const override { return true; }
  uint64_t Now() override { return now_; }

  void WaitUntil(uint64_t until) override {
    while (next_ < script_.events.size() && script_.events[next_].timeMicros <= until) {
      const ScriptEvent& event = script_.events[next_++];
      now_ = std::max(now_, event.timeMicros);
      Play(event);
    }
    if (until > now_) now_ = until;
  }

  // A key poll found nothing. Once the script is used up, no key can come any
  // more: from the first such poll on, the program has 60 s of waiting for
  // input before the run is ended.
  void Idle() override {
    if (next_ < script_.events.size() || now_ < script_.endMicros) return;
    if (!waiting_) waiting_ = true, waitingSince_ = now_;
    if (now_ - waitingSince_ >= kExhaustedMicros) {
      Log("end", "script-exhausted");
      Exit(3);
    }
  }

  uint64_t NextEventTime() override {
    if (next_ < script_.events.size()) return script_.events[next_].timeMicros;
    const uint64_t end = script_.endMicros, limit = waitingSince_ + kExhaustedMicros;
    if (now_ < end) return end;
    if (waiting_ && now_ < limit) return limit;
    return UINT64_MAX;
  }

  void Speaker(unsigned hz) override {
    if (hz) Log("beep", "");
  }

  void Log(std::string_view kind, std::string_view text) override {
    std::string line = std::to_string(now_ / 1000) + " " + std::string(kind);
    if (!text.empty()) line += " " + std::string(text);
    if (log_.is_open()) {
      log_ << line << '\n';
      log_.flush();
      if (!log_ && !logFailed_) {
        logFailed_ = true;
        PcFailed("cannot write the log " + logPath_ + ": " + std::strerror(errno));
      }
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }

 private:
  void Play(const ScriptEvent& event) {
    Machine& m = TheMachine();
    switch (event.kind) {
      case ScriptEvent::Keys:
        PushKeyCodes(event.bytes);
        break;
      case ScriptEvent::Mouse:
        MouseMovedTo(event.x, event.y);
        break;
      case ScriptEvent::Buttons:
        MouseButtonsChanged(event.buttons);
        break;
      case ScriptEvent::Midi:
        if (m.card) m.card->MidiInput(event.bytes);
        break;
      case ScriptEvent::Cable:
        if (m.card) m.card->MidiCable(event.plugged);
        break;
      case ScriptEvent::Screenshot:
        Screenshot(event.name);
        break;
    }
  }

  void Screenshot(const std::string& name) {
    ::mkdir(screens_.c_str(), 0777);  // may exist already
    const std::string path = screens_ + "/" + name + ".png";
    Display scratch;
    FlushConsoleLine();
    if (WritePng(MonitorPicture(scratch), path)) {
      Log("screenshot", name);
    } else {
      const std::string why = path + ": " + std::strerror(errno);
      Log("screenshot-failed", name + " (" + why + ")");
      PcFailed("cannot write the screenshot " + why);
    }
  }

  Script script_;
  size_t next_ = 0;
  std::string screens_;
  uint64_t now_ = 0;
  bool waiting_ = false;  // the program has polled for a key since the script was used up
  uint64_t waitingSince_ = 0;
  std::string logPath_;
  std::ofstream log_;
  bool logFailed_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const Options& options, std::string& error) {
  Script script;
  if (!options.script.empty()) {
    std::string text, why;
    if (!ReadOptionFile(options.script, kMaxScriptBytes, text, why)) {
      error = "cannot read the script " + options.script + ": " + why;
      return nullptr;
    }
    if (!ParseScript(text, script, why)) {
      error = "script " + options.script + ", " + why;
      return nullptr;
    }
  }
  auto host = std::make_unique<HeadlessHost>(options, std::move(script));
  if (!host->Opened(options)) {
    error = "cannot write the log " + options.log + ": " + std::strerror(errno);
    return nullptr;
  }
  return host;
}

}  // namespace pc

// The session recorder (--record FILE, window host): everything that reaches
// the PC from outside, written as a headless script, so that the session can
// be played again with --headless and give the same MIDI output and screens.
//
// Each event is written at the PC time at which the program could first see
// it: the end of the host's wait during which it came (the headless host
// plays a script line inside the wait that reaches its time, before the
// program goes on). The waits between are written to the microsecond
// (`wait 12.345`), so that the replay has each event at the same point of
// the program's waits as the window had it.
// Exclusive messages that come in are the module's answers to the program's
// requests; they are not recorded (a replay's simulated module gives its own).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/mpu401/midi_link.h"
#include "platform/options.h"

namespace pc {

class Recorder {
 public:
  ~Recorder();
  // Creates FILE and writes the heading: when and how it was recorded, and the
  // options that replay it. Nothing, with `error` saying why, when FILE
  // cannot be written.
  static std::unique_ptr<Recorder> Open(const Options& options, std::string& error);

  // Each of these is written at the PC time `micros`, after a `wait` for the
  // time since the line before.
  void Keys(uint64_t micros, const std::vector<uint8_t>& codes);
  void Mouse(uint64_t micros, int x, int y);
  void Buttons(uint64_t micros, uint16_t buttons);
  void Midi(uint64_t micros, const MidiMessage& message);
  // A screenshot of the monitor's picture now, beside the recording (its
  // name followed by -1, -2, ...), and the line that takes it again.
  void Screenshot(uint64_t micros);
  // The end of the session: a closing comment with the exit code.
  void End(uint64_t micros, int code);

 private:
  Recorder() = default;
  void Line(uint64_t micros, const std::string& text);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string folder_, stem_;  // where screenshots go and their names' start
  int screenshots_ = 0;
  uint64_t written_ = 0;  // the script's time after the last line, in µs
  int mouseX_ = -1, mouseY_ = -1;
  bool failed_ = false;
};

// Wraps the card's MIDI link while recording: what comes in is recorded at
// the time the card takes it, unless it is an exclusive message.
std::unique_ptr<MidiLink> RecordingLink(std::unique_ptr<MidiLink> inner, Recorder& recorder);

}  // namespace pc

// Helpers for the MIDI link's tests: a MIDI link that records what the card
// sends and hands in what a test gives it, the card's output read from the
// event log, and the driver brought up as the INITIALIZE menu does.
#pragma once

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/machine.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"
#include "tests/midi/roland_messages.h"
#include "tests/toolkit/toolkit_harness.h"

namespace miditest {

inline Bytes Hex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  for (std::string cell; in >> cell;)
    bytes.push_back(static_cast<uint8_t>(std::stoul(cell, nullptr, 16)));
  return bytes;
}

inline std::string HexText(const Bytes& bytes) {
  return pc::HexBytes(bytes);
}

// What a test link saw and what it has to give; shared with the test body.
struct LinkScript {
  std::vector<std::pair<uint64_t, Bytes>> sent;     // (time, message) that reached the port
  std::deque<std::pair<uint64_t, Bytes>> arriving;  // (time, message) for the card's MIDI in
  bool lost = false;             // the port has gone: sends go nowhere, nothing arrives
  uint64_t lostAt = UINT64_MAX;  // the port goes away at this time
  uint64_t backAt = UINT64_MAX;  // and is back at this time (after lostAt)
};

class ScriptedLink final : public pc::MidiLink {
 public:
  explicit ScriptedLink(std::shared_ptr<LinkScript> script) : s_(std::move(script)) {}
  bool Send(const pc::MidiMessage& m, uint64_t now) override {
    if (s_->lost) return false;
    s_->sent.push_back({now, m});
    return true;
  }
  void Receive(uint64_t now, std::vector<pc::MidiMessage>& into) override {
    while (!s_->arriving.empty() && s_->arriving.front().first <= now) {
      if (!s_->lost) into.push_back(s_->arriving.front().second);
      s_->arriving.pop_front();
    }
  }
  uint64_t NextArrival() const override {
    const uint64_t next = s_->arriving.empty() ? UINT64_MAX : s_->arriving.front().first;
    return std::min({next, s_->lost ? UINT64_MAX : s_->lostAt, s_->lost ? s_->backAt : UINT64_MAX});
  }
  bool Connected() const override { return !s_->lost; }
  void Watch(uint64_t now) override {
    if (now >= s_->backAt) {
      s_->lost = false;
      s_->lostAt = s_->backAt = UINT64_MAX;
    } else if (now >= s_->lostAt) {
      s_->lost = true;
    }
  }

 private:
  std::shared_ptr<LinkScript> s_;
};

// Puts a card with a scripted link into the running PC.
inline std::shared_ptr<LinkScript> PlugScriptedCard() {
  auto script = std::make_shared<LinkScript>();
  pc::TheMachine().card = std::make_unique<pc::Mpu401Card>(std::make_unique<ScriptedLink>(script));
  return script;
}

inline pc::Mpu401Card* Card() {
  return dynamic_cast<pc::Mpu401Card*>(pc::TheMachine().card.get());
}

// The simulated module behind the running PC's card (--module sim).
inline pc::SimModule& Sim() {
  return dynamic_cast<pc::SimLink&>(Card()->link()).module();
}

// Every subsystem's state fresh as the start-up makes it (with graphics
// started as the start-up starts them, if asked), the image empty with its
// store.
inline void FreshProgramState(bool graphics = false) {
  if (graphics)
    tktest::StartGraphics();
  else
    ResetAllSubsystems();
  AllocateTimbreStore();
  ClearMemoryImage();
}

// The card brought up as the INITIALIZE menu does it.
inline void StartDriver() {
  MpuInstall();
  MpuDetect();
  MpuChannelThruMode();
  MpuCommand(0x8B);
  MpuCommand(0x97);
  MpuCommand(0x87);
}

// The messages of the log's "midi-out" lines, in order.
inline std::vector<Bytes> MidiOut(const tktest::Outcome& run) {
  std::vector<Bytes> out;
  for (const std::string& line : run.log) {
    const size_t at = line.find(" midi-out ");
    if (at != std::string::npos) out.push_back(Hex(line.substr(at + 10)));
  }
  return out;
}

// The command bytes of the log's "mpu-cmd" lines, as text ("33 88 ...").
inline std::string Commands(const tktest::Outcome& run) {
  std::string text;
  for (const std::string& line : run.log) {
    const size_t at = line.find(" mpu-cmd ");
    if (at != std::string::npos) text += (text.empty() ? "" : " ") + line.substr(at + 9);
  }
  return text;
}

inline bool Beeped(const tktest::Outcome& run) {
  return !run.Times("beep").empty();
}

// A headless run with extra options and no script.
inline tktest::Outcome RunPc(const std::function<void()>& program,
                             std::vector<std::string> extra = {}) {
  return tktest::Run("vga", "", program, std::move(extra));
}

}  // namespace miditest

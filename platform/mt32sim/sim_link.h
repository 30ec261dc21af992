// The simulated module behind the card (--module sim): its answers come back
// a few milliseconds after the request has left the wire, at wire speed.
#pragma once

#include <deque>
#include <string>

#include "platform/mpu401/midi_link.h"
#include "platform/mt32sim/sim_module.h"

namespace pc {

inline constexpr uint64_t kSimReplyDelayMicros = 5000;  // the module's reaction to a request

class SimLink final : public MidiLink {
 public:
  // `statePath`: where the memory is written when the PC is switched off ("" = nowhere).
  SimLink(SimModule module, std::string statePath);

  bool Send(const MidiMessage& message, uint64_t now) override;
  void Receive(uint64_t now, std::vector<MidiMessage>& into) override;
  uint64_t NextArrival() const override;
  bool DeliversWhole() const override { return false; }
  // A pulled cable is seen at once; plugged in again, it is found at the PC's
  // next look for it (once a second).
  bool Connected() const override { return connected_; }
  void Watch(uint64_t now) override;
  void Plug(bool plugged) override;
  void Shutdown() override;

  SimModule& module() { return module_; }

 private:
  struct Arrival {
    uint64_t at;  // when its first byte reaches the card: the card takes it in at the wire's pace
    MidiMessage message;
  };
  SimModule module_;
  std::string statePath_;
  std::deque<Arrival> replies_;
  uint64_t outputFreeAt_ = 0;  // the module's own MIDI out: one reply after the other
  bool plugged_ = true;        // the cable between card and module
  bool connected_ = true;      // and the PC has seen it so
  uint64_t nextLook_ = 0;
};

}  // namespace pc

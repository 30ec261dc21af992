// The simulated module's timing behind the card.
#include "platform/mt32sim/sim_link.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"
#include "platform/mpu401/mpu401_card.h"

namespace pc {

// Queues the module's answers with the time each may reach the card, and hands over those that are
// due. Send stamps them, Receive drains replies_ from the front, and NextArrival gives the front's
// time or UINT64_MAX. Plug only moves the cable; Watch turns that into what Connected reports, so
// a change shows after the next Watch at the earliest.
SimLink::SimLink(SimModule module, std::string statePath)
    : module_(std::move(module)), statePath_(std::move(statePath)) {}

bool SimLink::Send(const MidiMessage& message, uint64_t now) {
  if (!connected_) return false;  // into a pulled cable
  // A reply still on the module's output pushes the next one back, which keeps replies_ in order
  // of time.
  uint64_t at = std::max(now + kSimReplyDelayMicros, outputFreeAt_);
  for (MidiMessage& reply : module_.Receive(message)) {
    const uint64_t wire = reply.size() * kMidiByteMicros;
    replies_.push_back({at, std::move(reply)});
    at += wire;
    outputFreeAt_ = at;
  }
  return true;
}

void SimLink::Receive(uint64_t now, std::vector<MidiMessage>& into) {
  if (!connected_) replies_.clear();  // what the module sends goes nowhere
  while (!replies_.empty() && replies_.front().at <= now) {
    into.push_back(std::move(replies_.front().message));
    replies_.pop_front();
  }
}

uint64_t SimLink::NextArrival() const {
  return replies_.empty() ? UINT64_MAX : replies_.front().at;
}

void SimLink::Watch(uint64_t now) {
  if (connected_ == plugged_) return;
  if (!plugged_) {
    connected_ = false;
    nextLook_ = now + 1'000'000;
  } else if (now >= nextLook_) {
    connected_ = true;
  }
}

void SimLink::Plug(bool plugged) {
  plugged_ = plugged;
}

void SimLink::Shutdown() {
  if (statePath_.empty()) return;
  std::string error;
  if (!module_.SaveState(statePath_, error)) PcFailed(error);
}

}  // namespace pc

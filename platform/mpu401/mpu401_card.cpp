// The stand-in MPU-401: commands, the transmitter at MIDI speed, the receiver
// feeding the program through IRQ 2.
#include "platform/mpu401/mpu401_card.h"

#include <algorithm>
#include <cstdio>

namespace pc {

namespace {

constexpr uint8_t kAck = 0xFE;
constexpr uint8_t kSystemMark = 0xFF;   // in front of an exclusive message to the host
constexpr uint8_t kStatusBusy = 0x40;   // DRR: the card cannot take a byte now
constexpr uint8_t kStatusEmpty = 0x80;  // DSR: no byte waits to be read
constexpr size_t kMaxGather = 4096;     // a system message the card still takes
// Messages waiting for a program that does not read them (its interrupt
// masked); beyond these the card's buffer is full and new ones are lost.
constexpr size_t kMaxWaitingUnits = 1024;

std::string Hex2(uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// A data set to address 7F xx xx: the module resets all its parameters.
bool IsModuleReset(const MidiMessage& m) {
  return m.size() >= 6 && m[0] == 0xF0 && m[1] == 0x41 && m[3] == 0x16 && m[4] == 0x12 &&
         m[5] == 0x7F;
}

}  // namespace

Mpu401Card::Mpu401Card(std::unique_ptr<MidiLink> link) : link_(std::move(link)) {}

uint64_t Mpu401Card::Now() const {
  Host* host = TheMachine().host.get();
  return host ? host->Now() : 0;
}

bool Mpu401Card::Claims(uint16_t port) const {
  return port == kMpuData || port == kMpuCommandStatus;
}

uint8_t Mpu401Card::In(uint16_t port) {
  if (port == kMpuData) {
    presented_ = false;
    return dataRegister_;
  }
  uint8_t status = 0;
  if (!presented_) status |= kStatusEmpty;
  if (Busy(Now())) status |= kStatusBusy;
  return status;
}

void Mpu401Card::Out(uint16_t port, uint8_t value) {
  if (port == kMpuCommandStatus) {
    if (Host* host = TheMachine().host.get()) host->Log("mpu-cmd", Hex2(value));
    Command(value);
  } else {
    DataByte(value);
  }
}

void Mpu401Card::Command(uint8_t command) {
  const uint64_t now = Now();
  if (gather_ != Gather::None) EndGather();  // a message left unfinished is dropped
  commandBusyUntil_ = now + kMpuCommandMicros;
  switch (command) {
    case 0xFF:  // reset: the modes as at power-on; what waited for the program is gone
      thru_ = true;
      sysExToHost_ = dataInStop_ = benderToHost_ = false;
      txRunningStatus_ = 0;
      toHost_.clear();
      echo_.clear();
      echoBytes_ = 0;
      commandBusyUntil_ = now + kMpuResetMicros;
      break;
    case 0xDF:
      gather_ = Gather::System;
      gathered_.clear();
      break;
    case 0x33:
    case 0x88:
      thru_ = false;
      break;
    case 0x89:
      thru_ = true;
      break;
    case 0x97:
      sysExToHost_ = true;
      break;
    case 0x96:
      sysExToHost_ = false;
      break;
    case 0x8B:
      dataInStop_ = true;
      break;
    case 0x8A:
      dataInStop_ = false;
      break;
    case 0x87:
      benderToHost_ = true;
      break;
    case 0x86:
      benderToHost_ = false;
      break;
    default:
      if (command >= 0xD0 && command <= 0xD7) {  // want to send data (tracks 1..8)
        gather_ = Gather::Channel;
        gathered_.clear();
      }
      // Every other command (the metronome, clock and track settings among
      // them) changes nothing that this card models; the card stays in its
      // intelligent mode, so UART mode (3Fh) is acknowledged like any other.
      break;
  }
  QueueAck(gather_ != Gather::None);
}

void Mpu401Card::QueueAck(bool sendAck) {
  HostUnit ack{{kAck}, 0, sendAck};
  // Ahead of everything waiting, but never inside a channel message partly
  // handed over: the program would take the FEh for one of its bytes.
  auto at = toHost_.begin();
  if (at != toHost_.end() && at->next > 0 && at->bytes[0] != kSystemMark) ++at;
  toHost_.insert(at, std::move(ack));
}

void Mpu401Card::DataByte(uint8_t value) {
  if (gather_ == Gather::None) return;  // data without a send command: nothing takes it
  const uint64_t now = Now();
  // The byte takes its 320 µs on the wire behind those before it.
  const uint64_t departs = std::max(wireFreeAt_, now) + kMidiByteMicros;
  wireFreeAt_ = departs;
  departures_.push_back(departs);

  if (gather_ == Gather::Channel) {
    if (value >= 0xF0) return EndGather();
    if (value >= 0x80) {
      gathered_.assign(1, value);
    } else {
      if (gathered_.empty()) {
        if (!txRunningStatus_) return EndGather();
        gathered_.push_back(txRunningStatus_);
      }
      gathered_.push_back(value);
    }
    if (gathered_.size() == MidiMessageLength(gathered_[0])) {
      txRunningStatus_ = gathered_[0];
      QueueOnWire(std::move(gathered_), true);
      EndGather();
      Echo(now, true);
    }
    return;
  }
  // A system message: an exclusive message from F0 to F7, or a system common one.
  if (gathered_.empty()) {
    if (value != 0xF0 && !(value > 0xF0 && MidiMessageLength(value) > 0)) return EndGather();
    gathered_.push_back(value);
    if (value == 0xF0) return;
  } else if (gathered_[0] == 0xF0) {
    if (value >= 0x80 && value != 0xF7) return EndGather();
    gathered_.push_back(value);
    if (gathered_.size() > kMaxGather) return EndGather();
    if (value != 0xF7) return;
  } else {
    if (value >= 0x80) return EndGather();
    gathered_.push_back(value);
  }
  if (gathered_[0] != 0xF0 && gathered_.size() < MidiMessageLength(gathered_[0])) return;
  const bool reset = IsModuleReset(gathered_);
  QueueOnWire(std::move(gathered_), true);
  EndGather();
  // The module needs about 300 ms to reset all its parameters; the card keeps
  // what follows back for that long.
  if (reset) {
    wireFreeAt_ += kModuleResetHoldMicros;
    return;
  }
  Echo(now, true);
}

void Mpu401Card::EndGather() {
  gather_ = Gather::None;
  gathered_.clear();
  holding_ = false;
}

void Mpu401Card::QueueOnWire(MidiMessage message, bool timed) {
  if (!timed) {
    // An echoed message: its bytes take their turn on the wire now.
    const uint64_t now = Now();
    for (size_t i = 0; i < message.size(); ++i) {
      wireFreeAt_ = std::max(wireFreeAt_, now) + kMidiByteMicros;
      departures_.push_back(wireFreeAt_);
    }
  }
  // The program's own bytes were timed as they were written.
  wire_.push_back({std::move(message), wireFreeAt_});
}

// Echoes take the wire when it is free, one message at a time, so that the
// program's writes find it free within a message's time; all that waits goes
// right behind a message of the program's, so that a long exchange does not
// starve them.
void Mpu401Card::Echo(uint64_t now, bool afterProgram) {
  while (!echo_.empty() && (afterProgram || wireFreeAt_ <= now)) {
    echoBytes_ -= echo_.front().size();
    QueueOnWire(std::move(echo_.front()), false);
    echo_.pop_front();
  }
}

// A message reaches the card's MIDI in. From a port it comes whole, once it
// has crossed the cable: it is dated back by its own wire time. From a module
// right behind the card, or as bytes a headless script hands in, it begins to
// come in now. Either way no message comes
// in before those taken in so far have, so that a peer sending faster than
// any cable (a software port) is still taken in a byte per 320 µs after those
// before it, and a backlog beyond kMaxInputBacklog bytes is lost.
void Mpu401Card::TakeIn(MidiMessage message, bool whole) {
  if (message.empty()) return;
  const uint64_t now = Now();
  const uint64_t wire = message.size() * kMidiByteMicros;
  const uint64_t began = !whole ? now : now > wire ? now - wire : 0;
  const uint64_t start = std::max(began, inputFreeAt_);
  const uint64_t cameInBy = start + wire;
  if (cameInBy > now && (cameInBy - now) / kMidiByteMicros > kMaxInputBacklog) return;
  inputFreeAt_ = cameInBy;
  input_.push_back({std::move(message), start});
}

// A message has come in: echoed and handed to the program as the modes say.
void Mpu401Card::Incoming(const MidiMessage& message, uint64_t cameIn) {
  const bool full = toHost_.size() >= kMaxWaitingUnits;
  const uint8_t status = message[0];
  if (status == 0xF0) {
    if (!sysExToHost_ || full || message.size() > kMaxSysExToHost) return;
    HostUnit unit;
    unit.cameIn = cameIn;
    unit.bytes.reserve(message.size() + 1);
    unit.bytes.push_back(kSystemMark);
    unit.bytes.insert(unit.bytes.end(), message.begin(), message.end());
    toHost_.push_back(std::move(unit));
    return;
  }
  if (status < 0x80 || status >= 0xF0) return;  // system common and real time stay on the card
  if (thru_ && echoBytes_ + message.size() <= kMaxEchoBytes) {
    echoBytes_ += message.size();
    echo_.push_back(message);
  }
  if (!dataInStop_) return;
  const uint8_t kind = status & 0xF0;
  const bool filtered = kind == 0xA0 || kind == 0xD0 || kind == 0xE0 ||
                        (kind == 0xB0 && message.size() > 1 && message[1] < 64);
  if ((filtered && !benderToHost_) || full) return;
  toHost_.push_back({message, 0, false, cameIn});
}

size_t Mpu401Card::BytesWaitingForWire(uint64_t now) const {
  // Departures are in time order: count those still ahead.
  auto first = std::upper_bound(departures_.begin(), departures_.end(), now);
  return static_cast<size_t>(departures_.end() - first);
}

bool Mpu401Card::Busy(uint64_t now) const {
  return now < commandBusyUntil_ || BytesWaitingForWire(now) > kMpuTxHolding;
}

uint64_t Mpu401Card::NextDelivery() const {
  return std::max(nextDeliveryAt_, toHost_.front().ByteIn());
}

void Mpu401Card::Deliver(uint64_t now) {
  if (presented_ || holding_ || toHost_.empty() || now < NextDelivery()) return;
  HostUnit& unit = toHost_.front();
  dataRegister_ = unit.bytes[unit.next++];
  if (unit.sendAck && gather_ != Gather::None) holding_ = true;
  if (unit.next >= unit.bytes.size()) toHost_.pop_front();
  presented_ = true;
  nextDeliveryAt_ = now + kMpuHandOverMicros;
  RaiseIrq(kMpuIrq);
}

void Mpu401Card::Advance(uint64_t now) {
  // A message whose port has gone leaves the card all the same and is lost
  // on the way, as on a pulled cable.
  while (!wire_.empty() && wire_.front().leavesAt <= now) {
    if (Host* host = TheMachine().host.get()) host->Log("midi-out", HexBytes(wire_.front().bytes));
    link_->Send(wire_.front().bytes, now);
    wire_.pop_front();
  }
  while (!departures_.empty() && departures_.front() <= now) departures_.pop_front();
  link_->Watch(now);
  link_->Receive(now, arrived_);
  for (MidiMessage& message : arrived_) TakeIn(std::move(message), link_->DeliversWhole());
  arrived_.clear();
  while (!input_.empty() && input_.front().at <= now) {
    Incoming(input_.front().bytes, input_.front().at);
    input_.pop_front();
  }
  Echo(now, false);
  Deliver(now);
}

uint64_t Mpu401Card::NextEventTime() const {
  uint64_t next = link_->NextArrival();
  if (!wire_.empty()) next = std::min(next, wire_.front().leavesAt);
  if (!input_.empty()) next = std::min(next, input_.front().at);
  if (!echo_.empty()) next = std::min(next, wireFreeAt_);
  if (!presented_ && !holding_ && !toHost_.empty()) next = std::min(next, NextDelivery());
  return next;
}

void Mpu401Card::MidiInput(const std::vector<uint8_t>& bytes) {
  MidiMessage message;
  for (uint8_t byte : bytes)
    if (scriptParser_.Feed(byte, message)) TakeIn(std::move(message), false);
}

void Mpu401Card::MidiCable(bool plugged) {
  link_->Plug(plugged);
}

void Mpu401Card::Shutdown() {
  link_->Shutdown();
}

}  // namespace pc

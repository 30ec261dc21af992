// The stand-in Roland MPU-401 at ports 330h (data) and 331h (command and
// status), in its intelligent mode, raising IRQ 2, with a MIDI link behind it.
//
// It behaves as far as the program can see like the real card: every command
// is acknowledged with FEh; after D0h it takes one channel message and after
// DFh one system message from the data port; bytes go out at MIDI's 31250 baud
// (10 bits a byte: 320 µs) and status bit 40h holds the program's writes back
// to that pace; received bytes reach the program through the interrupt, one at
// a time, no sooner than the wire has brought them in.
//
// A MIDI port hands a message over whole, once it has crossed the cable (a
// USB interface does the same with a module's reply): the card dates such a
// message back by its own wire time, so that input that came no faster than
// the wire is passed on at once and is not held for its cable time again.
//
// No MIDI input of any content, length or rate makes the card look lost to
// the program: the card takes its input in no faster than the wire, echoes
// from a bounded queue that the program's own messages never wait behind for
// long, puts an acknowledge ahead of what waits for the program, and passes on
// no exclusive message longer than kMaxSysExToHost.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/machine.h"
#include "platform/mpu401/midi_link.h"

namespace pc {

inline constexpr uint16_t kMpuData = 0x330, kMpuCommandStatus = 0x331;
inline constexpr int kMpuIrq = 2;
inline constexpr uint64_t kMidiByteMicros = 320;  // 10 bits at 31250 baud
// A byte already in the card's buffer follows the one the program has just
// been handed after this long: about the time a PC's receive loop needs to
// take one (a counted poll), so that a reply handed over whole does not flood
// a driver's receive buffer.
inline constexpr uint64_t kMpuHandOverMicros = 10;
inline constexpr uint64_t kMpuCommandMicros = 40;  // bit 40h while an ordinary command is taken
inline constexpr uint64_t kMpuResetMicros = 3000;  // and while the card resets itself
inline constexpr uint64_t kModuleResetHoldMicros = 300000;  // the MT-32 resetting all parameters
// Bytes that may wait for the wire before bit 40h is set: the one in the
// transmit holding register; the one being shifted out does not count.
inline constexpr size_t kMpuTxHolding = 1;
// The longest exclusive message the card hands to the program: twice the
// 256-byte reply the program asks for at most. A longer one (another device's
// dump, of no use to the program) is dropped whole rather than keep the
// program reading for seconds.
inline constexpr size_t kMaxSysExToHost = 512;
// Bytes a peer has sent faster than the wire can bring them (a software port
// has no cable): the card takes them in at the wire's pace, up to about 1.3 s
// of them; what arrives beyond is lost, as on a receiver's overrun.
inline constexpr size_t kMaxInputBacklog = 4096;
// Echoed bytes waiting for the wire: what comes in while the program's longest
// message (256 bytes) is going out. An echo that finds the queue full is lost.
inline constexpr size_t kMaxEchoBytes = 256;

class Mpu401Card final : public Device {
 public:
  explicit Mpu401Card(std::unique_ptr<MidiLink> link);

  bool Claims(uint16_t port) const override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void Advance(uint64_t now) override;
  uint64_t NextEventTime() const override;
  void MidiInput(const std::vector<uint8_t>& bytes) override;
  void MidiCable(bool plugged) override;
  void Shutdown() override;

  // The ports behind the card are plugged in. A port that has gone is a
  // pulled MIDI cable: the card stays present and answers its commands, what
  // it sends goes nowhere and nothing comes in, until the port is back.
  bool cableIn() const { return link_->Connected(); }
  MidiLink& link() { return *link_; }

 private:
  enum class Gather { None, Channel, System };
  // What the card has for the program: an acknowledge, or one received message
  // (an exclusive message behind its FFh mark). An acknowledge goes ahead of
  // the rest: it never lands inside a channel message, but may go into an
  // exclusive message being handed over, so that it never waits behind a long
  // one (the driver reads past it, as it reads past active sensing).
  struct HostUnit {
    std::vector<uint8_t> bytes;
    size_t next = 0;
    bool sendAck = false;  // the acknowledge of D0h/DFh: received bytes wait behind it
    // Byte k of a received message is there at cameIn + k x 320 µs (an FFh
    // mark counting as the first); an acknowledge is there at once.
    uint64_t cameIn = 0;
    uint64_t ByteIn() const { return cameIn + next * kMidiByteMicros; }
  };
  struct WireMessage {
    MidiMessage bytes;
    uint64_t leavesAt = 0;  // when its last byte has left the wire
  };
  struct Arrival {
    MidiMessage bytes;
    uint64_t at = 0;  // when its first byte has come in over the wire
  };

  uint64_t Now() const;
  void Command(uint8_t command);
  void DataByte(uint8_t value);
  void EndGather();
  void QueueOnWire(MidiMessage message, bool timed);
  void TakeIn(MidiMessage message, bool whole);
  void Incoming(const MidiMessage& message, uint64_t cameIn);
  void Echo(uint64_t now, bool afterProgram);
  void QueueAck(bool sendAck);
  size_t BytesWaitingForWire(uint64_t now) const;
  bool Busy(uint64_t now) const;
  uint64_t NextDelivery() const;  // when the next byte for the program may be presented
  void Deliver(uint64_t now);

  std::unique_ptr<MidiLink> link_;

  // Modes, as a reset leaves them.
  bool thru_ = true;           // 89h on, 88h/33h off: echo incoming channel messages
  bool sysExToHost_ = false;   // 97h on, 96h off
  bool dataInStop_ = false;    // 8Bh on, 8Ah off: incoming channel messages to the host
  bool benderToHost_ = false;  // 87h on, 86h off: bend, aftertouch, controllers 0..63 too

  uint64_t commandBusyUntil_ = 0;
  Gather gather_ = Gather::None;
  MidiMessage gathered_;
  uint8_t txRunningStatus_ = 0;

  // The transmitter: when each byte handed to it leaves the wire.
  std::deque<uint64_t> departures_;
  uint64_t wireFreeAt_ = 0;
  std::deque<WireMessage> wire_;
  std::deque<MidiMessage> echo_;  // incoming channel messages to echo, in order
  size_t echoBytes_ = 0;

  // The receiver: messages coming in over the wire, one byte per 320 µs.
  std::deque<Arrival> input_;
  uint64_t inputFreeAt_ = 0;  // when the bytes taken in so far have all come in

  // The receiver's side towards the program.
  std::deque<HostUnit> toHost_;
  bool holding_ = false;    // between a D0h/DFh acknowledge and the end of that message
  bool presented_ = false;  // a byte waits in the data register, unread
  uint8_t dataRegister_ = 0xFF;
  uint64_t nextDeliveryAt_ = 0;    // the hand-over pace of bytes already in
  MidiStreamParser scriptParser_;  // bytes that a headless script hands in
  std::vector<MidiMessage> arrived_;
};

}  // namespace pc

// What is plugged into the MPU-401 stand-in's MIDI connectors: a real MIDI
// port (platform/midiport) or the simulated module (platform/mt32sim).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

using MidiMessage = std::vector<uint8_t>;

class MidiLink {
 public:
  virtual ~MidiLink() = default;
  // One whole message has left the card's MIDI out at time `now` (µs of the
  // PC's clock). False when it went nowhere: no port is plugged in on that
  // side now (the card itself does not care: so goes a byte into a pulled cable).
  virtual bool Send(const MidiMessage& message, uint64_t now) = 0;
  // Appends the messages that have reached the card's MIDI in by `now`, whole
  // (SysEx joined) and in order, without MIDI timing or active sensing.
  virtual void Receive(uint64_t now, std::vector<MidiMessage>& into) = 0;
  // A message is handed over once its last byte has come in over the cable
  // (a port: true), or once its first has (a module right behind the card,
  // whose bytes the card then takes in at the wire's pace: false).
  virtual bool DeliversWhole() const { return true; }
  // When Receive will next have something; UINT64_MAX when that is not known
  // ahead (a real port) or nothing is coming.
  virtual uint64_t NextArrival() const { return UINT64_MAX; }
  // Every port this link was given is there and open: the MIDI cables are
  // plugged in. A port that went away (its program ended, its interface was
  // unplugged, its server stopped) makes it false until the port is back.
  virtual bool Connected() const { return true; }
  // Time has reached `now`: the link notices a port that has gone and, while
  // one is missing, looks for it again by its name about once a second.
  // Cheap when nothing is due: the card calls it whenever time passes.
  virtual void Watch(uint64_t now) { (void)now; }
  // The cable pulled out (false) or plugged in again (true) by hand: a
  // headless script's unplug and plug, for a link that can stand for that.
  virtual void Plug(bool plugged) { (void)plugged; }
  // Ports of our own (mt32sim's): the MIDI system under them has gone for good.
  virtual bool Lost() const { return false; }
  // The PC is switched off.
  virtual void Shutdown() {}
};

// Cuts a byte stream into whole messages the way a MIDI receiver does:
// running status, SysEx gathered from F0 to F7 however it is split, real-time
// bytes (F8h..FFh) anywhere dropped, stray data bytes without a status dropped.
class MidiStreamParser {
 public:
  // Takes one byte; true when it completed a message, which is then in `out`.
  bool Feed(uint8_t byte, MidiMessage& out);

 private:
  static constexpr size_t kMaxSysEx = 64 * 1024;  // far beyond any MT-32 message
  MidiMessage pending_;
  uint8_t runningStatus_ = 0;
  size_t expected_ = 0;  // bytes of the message being gathered, 0 = a SysEx
  bool inSysEx_ = false;
  bool sysExTooLong_ = false;
};

// Number of bytes of a channel or system common message with this status byte
// (0 for a SysEx start or a byte that begins no message).
size_t MidiMessageLength(uint8_t status);

// "F0 41 10 ..." for the event log.
std::string HexBytes(const MidiMessage& bytes);

}  // namespace pc

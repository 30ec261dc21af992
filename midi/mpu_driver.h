// The MPU-401 driver: the program's only path to the MT-32. The card is
// driven in its intelligent mode at ports 330h/331h; what it receives comes in
// through IRQ 2 into a ring; MIDI messages go out from a byte stack. Without a
// card the program runs in DEMO mode, in which the operations below return at
// once without touching the ports (MpuInstall, MpuRemove and MpuDetect aside).
#pragma once

#include <cstdint>

#include "platform/pc.h"

inline constexpr uint16_t kMpuDataPort = 0x330;
inline constexpr uint16_t kMpuStatusPort = 0x331;  // command port when written
inline constexpr uint8_t kMpuBusyBit = 0x40;       // the card cannot take a byte now
inline constexpr uint8_t kMpuAck = 0xFE;           // acknowledge of a command
inline constexpr uint8_t kMpuSystemMark = 0xFF;    // in front of an exclusive message from the card
inline constexpr uint8_t kMpuReset = 0xFF;
inline constexpr uint8_t kMpuSendData = 0xD0;    // the next bytes are one channel message
inline constexpr uint8_t kMpuSendSystem = 0xDF;  // the next bytes are one exclusive message
inline constexpr uint8_t kMpuIrqVector = 0x0A;   // IRQ 2
inline constexpr uint8_t kMpuIrqMaskBit = 0x04;

// Bounds of the waits that would otherwise last for ever, in polls of 10 µs
// (100000 polls = 1 s). A card that does not acknowledge a command within 1 s,
// or stays busy for 1 s, is taken as lost (MpuNotFound). The busy bound lies
// well beyond the 300 ms for which the card holds output back while the module
// resets, and the acknowledge bound beyond the 82 ms in which a 256-byte
// message that the card is handing over can delay it.
inline constexpr uint32_t kMpuBusyPolls = 100000;
inline constexpr uint32_t kMpuAckPolls = 100000;
// MpuReadByte waits at most 1 s for a byte. A message's bytes follow each
// other every 320 µs, so 1 s of silence means its sender stopped: the read
// gives up (MpuReadTimedOut); if the card itself has gone, MpuNotFound.
inline constexpr uint32_t kMpuReadPolls = 100000;

inline constexpr int16_t kMpuStackEmpty = -1;

struct MpuDriverState {
  uint8_t MpuPresent = 1;       // 0: DEMO mode; only ever goes from 1 to 0
  uint16_t MpuTimeout = 30000;  // polls a command waits for the card, and RQ1 for a reply
  // The receive ring. The interrupt handler alone writes RingHead and the
  // cells, the readers alone RingTail; both wrap from 255 to 0. Empty when
  // they are equal; the first byte ever received lands in ReceiveRing[1].
  uint8_t ReceiveRing[256] = {};
  uint8_t RingHead = 0;
  uint8_t RingTail = 0;
  uint8_t LastMidiByte = 0;  // the byte last taken by MpuReadByte
  // A message is pushed last byte first and sent from StackTop down to 0.
  uint8_t SendStack[256] = {};
  int16_t StackTop = kMpuStackEmpty;
  pc::InterruptHandler SavedIrqVector = nullptr;  // vector 0Ah from MpuInstall to MpuRemove
  uint8_t FullThruOn = 0;                         // 0 channel-thru mode, 1 full-thru mode
  uint8_t CurrentChannel = 0;   // 0..15 the selected part's channel, 16 = the part is off
  uint8_t MpuReadTimedOut = 0;  // the last MpuReadByte ended at its bound without a byte
};
extern MpuDriverState mpuState;

// Fills the ring and the stack with FFh, hooks MpuIrqHandler into vector 0Ah
// (keeping the old one) and unmasks IRQ 2. Once at start-up, before MpuDetect.
void MpuInstall();
// Masks IRQ 2 and puts the saved vector back.
void MpuRemove();
// IRQ 2: one byte from the data port into the ring, then end of interrupt.
void MpuIrqHandler();
// A byte waits in the ring (one poll: 10 µs pass).
bool MpuDataReady();
// Takes the next byte of the ring into LastMidiByte, waiting for it at most
// kMpuReadPolls polls.
void MpuReadByte();
void MpuPushByte(uint8_t byte);
// Writes a command to the card and waits for its acknowledge; bytes read on
// the way are dropped. A card that stays busy for MpuTimeout polls, or never
// acknowledges, is lost: MpuNotFound.
void MpuCommand(uint8_t command);
// Writes the command (D0h or DFh), waits for its acknowledge, then sends the
// stacked bytes from StackTop down to 0; StackTop ends at -1. The acknowledge
// stays in the ring.
void MpuSendStacked(uint8_t command);
// Re-sends the channel message the input monitor has just read on
// CurrentChannel (channel-thru mode, a part selected).
void MpuThruForward();
// Probes for the card and resets it; clears MpuPresent when none answers.
void MpuDetect();
// The card has gone: back to the text screen, the notice, a key, exit code 0.
[[noreturn]] void MpuNotFound();
// 33h 88h 81h 90h: the program forwards channel messages itself.
void MpuChannelThruMode();
// 89h 82h 91h: the card echoes its MIDI input.
void MpuFullThruMode();

// Roland exclusive messages to and from the MT-32 (model ID 16h): one-way
// data sets (DT1) and requests (RQ1), the few channel messages the program
// sends, and the bulk transfers of the whole set-up and of the timbre bank.
//
// An address is three 7-bit bytes; the program keeps the high byte (the area)
// apart and sends the lower 14 bits as offset div 128, offset mod 128. Every
// address comes from the one map, MemoryAddress (model/addresses.h).
#pragma once

#include <cstdint>

#include "model/addresses.h"

struct TimbreSlot;

inline constexpr uint8_t kRolandId = 0x41;
inline constexpr uint8_t kMt32ModelId = 0x16;
inline constexpr uint8_t kRq1Command = 0x11;
inline constexpr uint8_t kDt1Command = 0x12;
inline constexpr uint8_t kRolandError = 0x4E;
inline constexpr uint8_t kRolandRejection = 0x4F;
inline constexpr uint8_t kLargestBlockIndex = 245;  // n of a 246-byte block: the stack's 256 bytes
// The reply buffer holds indices 1..270. A reply that runs longer is not one
// the program asked for: its first 270 bytes are kept, the rest is read up to
// its F7 and dropped, and the transfer fails (WRONG RESPONSE). The wait for
// the F7 ends after this many bytes whatever they are.
inline constexpr int kReplyLastIndex = 270;
inline constexpr int kReplyDrainLimit = 1024;

struct ExclusiveState {
  uint8_t DeviceId = 0x10;    // shown plus 1: unit 17
  uint8_t ExclusiveArea = 0;  // area byte of SendDt1Byte and RequestRq1; set by the callers
  uint8_t TransferError = 0;  // set by a failed request; the menus clear it
};
extern ExclusiveState exclusiveState;

// The Roland checksum of a total: what brings it to a multiple of 128.
uint8_t RolandChecksumOf(unsigned total);
// Frames timbre memory slot `number` (1 to 64) as the module's timbre memory
// delivers it: one DT1 data set from DeviceId's default unit, around the
// timbre already in the slot, whose bytes add up to `timbreSum`.
void FrameSlotAsModuleSends(TimbreSlot& slot, unsigned number, unsigned timbreSum);

// One byte to ExclusiveArea:offset.
void SendDt1Byte(uint16_t offset, uint8_t value);
// One byte to `at`; ExclusiveArea becomes its area, as a caller of the
// offset form sets it.
void SendDt1Byte(MtAddress at, uint8_t value);
// SendBuffer[0..n] to `at` as one message; n at most 245.
void SendDt1Block(MtAddress at, uint8_t n);
// Asks for `size` bytes at ExclusiveArea:offset. Afterwards either
// ReplyBuffer[1..] holds the reply from its F0 on, or TransferError is 1.
void RequestRq1(uint16_t offset, uint16_t size);
// The same at `at`; ExclusiveArea becomes its area.
void RequestRq1(MtAddress at, uint16_t size);
// Program change on channel 0..15; nothing for 16 (a part switched off).
void SendProgramChange(uint8_t program, uint8_t channel);
// Controller 123 (all notes off) on CurrentChannel, unless it is 16.
void SendAllNotesOff();
// CurrentTimbre's 246 timbre bytes to the timbre temporary area of
// CurrentPart (1..8; nothing for the rhythm part).
void SendEditTimbre();
// The timbre of slot CurrentSlot of CurrentBank to `at`: a memory timbre
// (MemoryAddress(ImageArea::MemoryTimbre, slot)) or a part's timbre temporary
// area (MemoryAddress(ImageArea::TimbreTemporary, part)).
void SendStoredTimbre(MtAddress at);
// The 246 timbre bytes of any slot to `at`, as SendStoredTimbre sends a
// stored one.
void SendTimbreOf(const TimbreSlot& slot, MtAddress at);
// The whole set-up: part set-ups, rhythm setup, patch memory, system area,
// the used slots of bank 2, the parts' programs; 40 ms after each block.
void SendSystem();
// The used slots of bank 2 to the module's timbre memory, back to back.
void SendBank();
// The module's 64 memory timbres into bank 2, stopping at the first failure.
void ReceiveBank();
// The module reset: one data-set byte 0 to 7F 00 00.
void ResetTarget();

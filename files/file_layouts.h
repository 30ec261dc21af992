// The byte layouts of the two file kinds, as pure conversions between the
// memory image and file bytes (no disk, no screen):
//
// .BNK, 16384 bytes: the 64 slots of one bank, 256 bytes each: the slot's
// TimbreRecord (slot bytes 8..253), its checksum byte (254), nine bytes 7Fh.
// Unused slots are written like the rest. No header: a bank file loads into
// either bank.
//
// .MTS, (6 + n) x 256 bytes: a 1536-byte header (rhythm setup 256, system
// area 23 + the first 9 reserved bytes, partProgram 9, 71 bytes 7Fh,
// partSetup 144, patchMemory 1024), then one 256-byte record per timbre of
// bank 2 in ascending slot order: byte 0 the slot number 1..64, bytes 1..255
// the slot's bytes 1..255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/memory_image.h"

// One bank of 64 slots: a bank of the timbre store (StoreBank) or a
// converter's own array.
using BankSlots = std::span<TimbreSlot, kSlotsPerBank>;
using ConstBankSlots = std::span<const TimbreSlot, kSlotsPerBank>;

inline constexpr size_t kBankFileBytes = kSlotsPerBank * kSlotBytes;  // 16384
inline constexpr size_t kSystemHeaderBytes = 1536;
inline constexpr size_t kSystemRecordBytes = 256;
inline constexpr size_t kBankFileRecordBytes = 247;  // timbre and checksum; then 9 bytes 7Fh
inline constexpr uint8_t kMtsUnusedByte = 0xFF;      // the read buffer's fill behind an .MTS

// The slots of bank 1 or 2 of the timbre store (needs the store).
BankSlots StoreBank(uint8_t bank);

// Why file bytes were refused. Nothing is changed when they are.
enum class LayoutCheck {
  kGood,
  kTooLong,          // more bytes than the FileBuffer holds (144 records of 128)
  kDamaged,          // a byte of 80h or more where the module would be sent it
  kTooManyPartials,  // .MTS: the partial reserves add up to more than the module's 32
};

// The .BNK bytes of a bank: always 16384.
std::vector<uint8_t> BankFileBytes(ConstBankSlots bank);

// Loads .BNK bytes into a bank: slot bytes 8..254 of slot s from file bytes
// 256 x (s - 1) + 0..246; slot bytes 0..7 and 255 are kept. A short file reads
// as if padded with 7Fh (slots behind its end become unused); bytes past 16384
// are ignored. Refused, with the bank unchanged, when the file is longer than
// the FileBuffer or a slot in use (byte 1 of its record below 7Fh) holds a
// timbre byte of 80h or more.
LayoutCheck BankFromFileBytes(std::span<const uint8_t> file, BankSlots bank);

// The .MTS bytes of the image and bank 2: a record for every slot whose byte
// 11 is below 7Fh. (6 + n) x 256 bytes.
std::vector<uint8_t> SystemFileBytes(const SystemImage& image, ConstBankSlots bank2);

// Loads .MTS bytes into the image and bank 2: the header's fields; bytes
// 0..19 of every bank 2 slot become 7Fh; then each record place r (0..63,
// at 1536 + 256 x r) whose byte 0 is a slot number 1..64 fills that slot
// (byte 0 F0h, bytes 1..255 from the record). Places behind the end of the
// file, and records naming slot 0 or 65 and above, are skipped. A short file
// reads as if padded with FFh. Refused, with everything unchanged, when the
// file is longer than the FileBuffer or when a byte that SendSystem would
// send (rhythm setup, system area, programs of parts 1..8, part set-ups,
// patch memory, the timbre bytes of a loaded record in use) is 80h or more,
// or when the nine partial reserves add up to more than the module's 32.
LayoutCheck SystemFromFileBytes(std::span<const uint8_t> file, SystemImage& image, BankSlots bank2);

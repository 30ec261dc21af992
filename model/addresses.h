// The MT-32 address of every byte of the image that the module mirrors: the
// one map from an image record and byte to the module's address. Every
// message the program builds takes its address from MemoryAddress, so the
// arithmetic of the areas stands here alone.
//
// An MT-32 address is three 7-bit bytes, high first. The program keeps the
// high byte (the area) apart and treats the lower two as one 14-bit offset,
// sent as a middle byte (offset div 128) and a low byte (offset mod 128).
//
// Use:
//   MemoryAddress(ImageArea::PartSetup, part, byte)      03, 16 x (part - 1) + byte
//   MemoryAddress(ImageArea::RhythmKey, key, byte)       03, 144 + 4 x (key - 24) + byte
//   MemoryAddress(ImageArea::TimbreTemporary, part, i)   04, 246 x (part - 1) + i
//   MemoryAddress(ImageArea::PatchMemory, program, byte) 05, 8 x program + byte
//   MemoryAddress(ImageArea::MemoryTimbre, slot, i)      08, 256 x (slot - 1) + i
//   MemoryAddress(ImageArea::SystemArea, 0, byte)        10, byte
//   MemoryAddress(ImageArea::Reset)                      7F 00 00
// With the index left out the address is that of the record's first byte,
// where a block of the record starts. The senders of midi/exclusive.h take an
// MtAddress; the field engine's AddressBase is the offset of such a first
// byte (the timbre editor's is MemoryAddress(TimbreTemporary, part).offset).
#pragma once

#include <cstdint>

// The module's address areas (the high byte).
inline constexpr uint8_t kAreaPatchTemporary = 0x03;   // part set-ups at 0, rhythm setup at 144
inline constexpr uint8_t kAreaTimbreTemporary = 0x04;  // 246 bytes per part 1..8
inline constexpr uint8_t kAreaPatchMemory = 0x05;      // 128 programs of 8 bytes
inline constexpr uint8_t kAreaTimbreMemory = 0x08;     // 64 timbres, 256 address steps apart
inline constexpr uint8_t kAreaSystem = 0x10;           // the 23-byte system area
inline constexpr uint8_t kAreaReset = 0x7F;            // any write resets all parameters

inline constexpr uint8_t AddressMiddle(uint16_t offset) {
  return static_cast<uint8_t>((offset >> 7) & 0x7F);
}
inline constexpr uint8_t AddressLow(uint16_t offset) {
  return static_cast<uint8_t>(offset & 0x7F);
}

struct MtAddress {
  uint8_t area = 0;     // the high byte
  uint16_t offset = 0;  // 14-bit offset within the area

  constexpr uint8_t middle() const { return AddressMiddle(offset); }
  constexpr uint8_t low() const { return AddressLow(offset); }
  friend constexpr bool operator==(const MtAddress&, const MtAddress&) = default;
};

// Which mirrored part of the image an address is asked for.
enum class ImageArea : uint8_t {
  PartSetup,        // number = part 1..9, index = byte 0..15 of its PartSetup
  RhythmKey,        // number = key 24..87, index = byte 0..3 of its RhythmKey
  TimbreTemporary,  // number = part 1..8, index = timbre byte 0..245
  PatchMemory,      // number = program 0..127, index = byte 0..7 of its PatchRecord
  MemoryTimbre,     // number = bank-2 slot 1..64, index = timbre byte 0..245
  SystemArea,       // number unused, index = byte 0..22
  Reset,            // number and index unused: 7F 00 00
};

// The module address of byte `index` of item `number` of `area`; numbers and
// indexes as the enumeration lists them (parts, keys and slots counted as the
// screen counts them).
constexpr MtAddress MemoryAddress(ImageArea area, unsigned number = 0, unsigned index = 0) {
  // The module's record sizes; the rhythm setup starts behind the nine part
  // records, at 03 01 10.
  constexpr unsigned kPartSetupBytes = 16, kRhythmSetupOffset = 144, kRhythmKeyBytes = 4,
                     kTimbreTemporaryBytes = 246, kPatchBytes = 8, kMemoryTimbreStep = 256;
  auto at = [](uint8_t high, unsigned offset) {
    return MtAddress{high, static_cast<uint16_t>(offset)};
  };
  switch (area) {
    case ImageArea::PartSetup:
      return at(kAreaPatchTemporary, kPartSetupBytes * (number - 1) + index);
    case ImageArea::RhythmKey:
      return at(kAreaPatchTemporary, kRhythmSetupOffset + kRhythmKeyBytes * (number - 24) + index);
    case ImageArea::TimbreTemporary:
      return at(kAreaTimbreTemporary, kTimbreTemporaryBytes * (number - 1) + index);
    case ImageArea::PatchMemory:
      return at(kAreaPatchMemory, kPatchBytes * number + index);
    case ImageArea::MemoryTimbre:
      return at(kAreaTimbreMemory, kMemoryTimbreStep * (number - 1) + index);
    case ImageArea::SystemArea:
      return at(kAreaSystem, index);
    case ImageArea::Reset:
      break;
  }
  return {kAreaReset, 0};
}

// The codes of the keys the program knows, as the BIOS hands them out: an
// ordinary key is its ASCII code; an extended key is a 0 (kExtended)
// followed by its scan code. The one list for every menu, editor and dialog;
// the hosts' scan codes (pc::scan, platform/dos/keys.h) are the same values.
#pragma once

#include <cstdint>

namespace keys {

// Ordinary keys.
inline constexpr uint8_t kExtended = 0;  // the first code of an extended key
inline constexpr uint8_t kBackspace = 0x08, kEnter = 0x0D, kEsc = 0x1B, kSpace = 0x20, kStar = 0x2A;
inline constexpr uint8_t kCtrlY = 0x19, kCtrlZ = 0x1A;

// Scan codes: the second code of an extended key.
inline constexpr uint8_t kAltR = 0x13, kAltP = 0x19, kAltN = 0x31, kAltC = 0x2E, kAltL = 0x26;
inline constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                         kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                         kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;

}  // namespace keys

// The PC keyboard's codes as the BIOS hands them out, and the names by which a
// headless script gives keys. Shared by both hosts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/key_codes.h"

namespace pc {

// Scan codes of the PC/XT keyboard (the second byte of an extended key).
namespace scan {
inline constexpr uint8_t kF1 = keys::kF1;                                 // F1..F10 are 3Bh..44h
inline constexpr uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;  // ..+9 each
inline constexpr uint8_t kHome = keys::kHome, kUp = keys::kUp, kPgUp = keys::kPgUp,
                         kLeft = keys::kLeft, kRight = keys::kRight, kEnd = keys::kEnd,
                         kDown = keys::kDown, kPgDn = keys::kPgDn, kIns = keys::kIns,
                         kDel = keys::kDel;
inline constexpr uint8_t kShiftTab = 0x0F;
inline constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76,
                         kCtrlHome = 0x77, kCtrlPgUp = 0x84;
inline constexpr uint8_t kAlt1 = 0x78;  // Alt+1..Alt+9, Alt+0 are 78h..81h
}  // namespace scan

// The scan code of a letter's key (a..z or A..Z): Alt+letter reads as 0 and
// this code, e.g. Alt+N 31h, Alt+R 13h, Alt+P 19h. 0 for anything else.
uint8_t LetterScanCode(char letter);

// The codes one key puts into the BIOS buffer, by its script name: a single
// printable character as typed ("d", "D", "*"), or Esc Enter Space Backspace
// Tab Ins Del Home End PgUp PgDn Up Down Left Right F1..F10, Alt+A..Alt+Z and
// Ctrl+A..Ctrl+Z, and the other keys the window passes on: Shift+Tab,
// Shift+F1.., Ctrl+F1.., Alt+F1..Alt+F10, Ctrl+Left Ctrl+Right Ctrl+Home
// Ctrl+End Ctrl+PgUp Ctrl+PgDn and Alt+0..Alt+9 (names other than single
// characters in any letter case). False when the name is not a key.
bool KeyCodesForName(std::string_view name, std::vector<uint8_t>& codes);

// Every key name KeyCodesForName takes, in one spelling each; where two
// names give the same codes (Tab and Ctrl+I) the common one comes first.
const std::vector<std::string>& AllKeyNames();

// The name of the key whose codes these are (the first of AllKeyNames), or
// empty when they are not the codes of one key.
std::string KeyNameForCodes(const std::vector<uint8_t>& codes);

// Puts one key's codes into the BIOS buffer (the hosts' way in).
void PushKeyCodes(const std::vector<uint8_t>& codes);

}  // namespace pc

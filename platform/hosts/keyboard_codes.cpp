// PC keys to BIOS key codes, as the PC's keyboard BIOS gives them.
#include "platform/hosts/keyboard_codes.h"

#include "platform/dos/keys.h"

namespace pc {

namespace {

using Codes = std::vector<uint8_t>;

Codes Extended(uint8_t scanCode) {
  return {0, scanCode};
}

// With Ctrl held the BIOS gives other codes for some navigation keys.
uint8_t CtrlNavigation(uint8_t scanCode) {
  switch (scanCode) {
    case scan::kLeft:
      return scan::kCtrlLeft;
    case scan::kRight:
      return scan::kCtrlRight;
    case scan::kHome:
      return scan::kCtrlHome;
    case scan::kEnd:
      return scan::kCtrlEnd;
    case scan::kPgUp:
      return scan::kCtrlPgUp;
    case scan::kPgDn:
      return scan::kCtrlPgDn;
    default:
      return scanCode;
  }
}

}  // namespace

std::vector<uint8_t> BiosCodesForKey(PcKey key, KeyModifiers mods) {
  switch (key.kind) {
    case PcKey::Function: {
      const uint8_t index = key.value;
      if (mods.alt) return Extended(static_cast<uint8_t>(scan::kAltF1 + index));
      if (mods.ctrl) return Extended(static_cast<uint8_t>(scan::kCtrlF1 + index));
      if (mods.shift) return Extended(static_cast<uint8_t>(scan::kShiftF1 + index));
      return Extended(static_cast<uint8_t>(scan::kF1 + index));
    }
    case PcKey::Navigation:
      return Extended(mods.ctrl ? CtrlNavigation(key.value) : key.value);
    case PcKey::Escape:
      return {0x1B};
    case PcKey::Enter:
      return {0x0D};
    case PcKey::Backspace:
      return {0x08};
    case PcKey::Tab:
      return mods.shift ? Extended(scan::kShiftTab) : Codes{0x09};
    case PcKey::Letter:
      if (mods.alt) return Extended(LetterScanCode(static_cast<char>(key.value)));
      if (mods.ctrl)
        return {static_cast<uint8_t>(key.value - 'a' + 1)};  // Ctrl+A 01h .. Ctrl+Z 1Ah
      return {};
    case PcKey::Digit:
      // Alt+1..Alt+9 are 78h..80h, Alt+0 81h.
      if (mods.alt)
        return Extended(static_cast<uint8_t>(key.value == '0' ? scan::kAlt1 + 9
                                                              : scan::kAlt1 + (key.value - '1')));
      return {};
    case PcKey::None:
      break;
  }
  return {};
}

std::vector<uint8_t> BiosCodesForText(const char* text, KeyModifiers mods) {
  // Alt+letter also produces the letter as text: the key-down gave the key.
  if (mods.alt || mods.ctrl) return {};
  Codes codes;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) codes.push_back(c);  // characters outside ASCII have no code here
  }
  return codes;
}

}  // namespace pc

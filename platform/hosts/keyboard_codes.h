// The PC keyboard as both hosts with a real keyboard (the SDL window and the
// web page) give it: a key named by what it is on the PC, with the modifiers
// held, turned into the codes the keyboard BIOS puts into its buffer. Each
// host only says which PC key its own key event is.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// One key of the PC's keyboard, as far as its BIOS codes go.
struct PcKey {
  enum Kind : uint8_t {
    None,
    Function,    // F1..F10: `value` 0..9
    Navigation,  // the arrows, Home, End, PgUp, PgDn, Ins, Del: `value` its scan code
    Escape,
    Enter,
    Backspace,
    Tab,
    Letter,  // `value` 'a'..'z'
    Digit,   // the top row's digits: `value` '0'..'9'
  } kind = None;
  uint8_t value = 0;
};

struct KeyModifiers {
  bool alt = false, ctrl = false, shift = false;
};

// The BIOS codes of the key going down, empty when it gives none by itself
// (a printable character comes as text, see BiosCodesForText): extended keys
// and Alt+letter as 0 and the scan code (Alt, Ctrl and Shift with F1..F10,
// Ctrl with the navigation keys as the BIOS gives them), Esc, Enter,
// Backspace, Tab and Ctrl+letter as their control codes.
std::vector<uint8_t> BiosCodesForKey(PcKey key, KeyModifiers mods);

// The BIOS codes of typed text (the keyboard's layout applied): its printable
// ASCII characters; nothing while Alt or Ctrl is held (the key gave the key).
std::vector<uint8_t> BiosCodesForText(const char* text, KeyModifiers mods);

}  // namespace pc

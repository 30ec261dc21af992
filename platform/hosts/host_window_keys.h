// The window host's keyboard: SDL's key and text events turned into the codes
// a PC keyboard puts into the BIOS buffer. Only the window host (and its tests)
// include this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pc {

// The BIOS codes of one SDL event, given the modifier keys held at the time;
// empty for an event that gives no key. Printable characters come from text
// input (the keyboard's layout applied), except while Alt or Ctrl is held;
// extended keys and Alt+letter from key-down as 0 and the scan code; Esc,
// Enter, Backspace, Tab and Ctrl+letter as their control codes.
std::vector<uint8_t> BiosCodesForEvent(const SDL_Event& event, uint16_t modifiers);

}  // namespace pc

// The page's keyboard: a browser key event (its `code`, its `key` and the
// modifiers) as the PC's key (platform/hosts/keyboard_codes.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// What the browser reports of one key going down.
struct WebKeyEvent {
  std::string code;  // the key's place: "KeyA", "ArrowUp", "F5", "Numpad8"
  std::string key;   // what it means with the layout: "a", "A", "ArrowUp", "F5"
  bool alt = false, ctrl = false, shift = false;
  bool altGraph = false;  // AltGr, which a browser reports as Ctrl+Alt on some systems
};

// The BIOS codes of the key, empty when it gives none (a modifier alone, a
// key the PC's keyboard does not have): the PC key for its place, the
// character typed for a printable key.
std::vector<uint8_t> BiosCodesForWebKey(const WebKeyEvent& event);

}  // namespace pc

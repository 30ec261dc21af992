// Browser key events to BIOS key codes: the key's place (KeyboardEvent.code)
// names the PC's key, whatever the layout; the character comes from `key`.
#include "platform/hosts/host_web_keys.h"

#include <array>
#include <string_view>

#include "platform/dos/keys.h"
#include "platform/hosts/keyboard_codes.h"

namespace pc {

namespace {

struct Named {
  std::string_view name;
  uint8_t scanCode;
};

// The navigation block by its place, and by what the keypad means with Num
// Lock off (its `key` then names the navigation key).
constexpr std::array kNavigation = {
    Named{"ArrowUp", scan::kUp},     Named{"ArrowDown", scan::kDown},
    Named{"ArrowLeft", scan::kLeft}, Named{"ArrowRight", scan::kRight},
    Named{"PageUp", scan::kPgUp},    Named{"PageDown", scan::kPgDn},
    Named{"Home", scan::kHome},      Named{"End", scan::kEnd},
    Named{"Insert", scan::kIns},     Named{"Delete", scan::kDel},
};

bool NavigationScan(std::string_view name, uint8_t& scanCode) {
  for (const Named& n : kNavigation)
    if (n.name == name) return scanCode = n.scanCode, true;
  return false;
}

PcKey KeyOf(const WebKeyEvent& e) {
  const std::string_view code = e.code;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    const int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (n >= 1 && n <= 10) return {PcKey::Function, static_cast<uint8_t>(n - 1)};
    return {};
  }
  uint8_t scanCode = 0;
  if (code.substr(0, 6) == "Numpad") {
    if (code == "NumpadEnter") return {PcKey::Enter};
    // Num Lock on: the keypad types its digit (as text).
    if (NavigationScan(e.key, scanCode)) return {PcKey::Navigation, scanCode};
    return {};
  }
  if (NavigationScan(code, scanCode)) return {PcKey::Navigation, scanCode};
  if (code == "Escape") return {PcKey::Escape};
  if (code == "Enter") return {PcKey::Enter};
  if (code == "Backspace") return {PcKey::Backspace};
  if (code == "Tab") return {PcKey::Tab};
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return {PcKey::Letter, static_cast<uint8_t>(code[3] - 'A' + 'a')};
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return {PcKey::Digit, static_cast<uint8_t>(code[5])};
  return {};
}

}  // namespace

std::vector<uint8_t> BiosCodesForWebKey(const WebKeyEvent& event) {
  // AltGr types a character of the layout (@ on a German keyboard), not Ctrl+Alt+key.
  const KeyModifiers mods{event.alt && !event.altGraph, event.ctrl && !event.altGraph, event.shift};
  std::vector<uint8_t> codes = BiosCodesForKey(KeyOf(event), mods);
  if (!codes.empty()) return codes;
  // A printable key: its character as typed (one character; named keys such
  // as "Shift" or "CapsLock" are longer).
  if (event.key.size() == 1) return BiosCodesForText(event.key.c_str(), mods);
  return {};
}

}  // namespace pc

// SDL key events to BIOS key codes, as the PC's keyboard BIOS would give them
// for the same keys.
#include "platform/hosts/host_window_keys.h"

#include "platform/dos/keys.h"

namespace pc {

namespace {

using Codes = std::vector<uint8_t>;

Codes Extended(uint8_t scanCode) {
  return {0, scanCode};
}

// The navigation block and the keypad with Num Lock off.
bool NavigationScan(SDL_Keycode sym, bool numLock, uint8_t& scanCode) {
  switch (sym) {
    case SDLK_UP:
      scanCode = scan::kUp;
      return true;
    case SDLK_DOWN:
      scanCode = scan::kDown;
      return true;
    case SDLK_LEFT:
      scanCode = scan::kLeft;
      return true;
    case SDLK_RIGHT:
      scanCode = scan::kRight;
      return true;
    case SDLK_PAGEUP:
      scanCode = scan::kPgUp;
      return true;
    case SDLK_PAGEDOWN:
      scanCode = scan::kPgDn;
      return true;
    case SDLK_HOME:
      scanCode = scan::kHome;
      return true;
    case SDLK_END:
      scanCode = scan::kEnd;
      return true;
    case SDLK_INSERT:
      scanCode = scan::kIns;
      return true;
    case SDLK_DELETE:
      scanCode = scan::kDel;
      return true;
    default:
      break;
  }
  if (numLock) return false;  // the keypad gives digits, through text input
  switch (sym) {
    case SDLK_KP_8:
      scanCode = scan::kUp;
      return true;
    case SDLK_KP_2:
      scanCode = scan::kDown;
      return true;
    case SDLK_KP_4:
      scanCode = scan::kLeft;
      return true;
    case SDLK_KP_6:
      scanCode = scan::kRight;
      return true;
    case SDLK_KP_9:
      scanCode = scan::kPgUp;
      return true;
    case SDLK_KP_3:
      scanCode = scan::kPgDn;
      return true;
    case SDLK_KP_7:
      scanCode = scan::kHome;
      return true;
    case SDLK_KP_1:
      scanCode = scan::kEnd;
      return true;
    case SDLK_KP_0:
      scanCode = scan::kIns;
      return true;
    case SDLK_KP_PERIOD:
      scanCode = scan::kDel;
      return true;
    default:
      return false;
  }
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

Codes KeyDown(const SDL_Keysym& key, uint16_t mods) {
  const bool alt = mods & KMOD_ALT, ctrl = mods & KMOD_CTRL, shift = mods & KMOD_SHIFT;
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    const uint8_t index = static_cast<uint8_t>(sym - SDLK_F1);
    if (alt) return Extended(scan::kAltF1 + index);
    if (ctrl) return Extended(scan::kCtrlF1 + index);
    if (shift) return Extended(scan::kShiftF1 + index);
    return Extended(scan::kF1 + index);
  }
  uint8_t scanCode = 0;
  if (NavigationScan(sym, mods & KMOD_NUM, scanCode))
    return Extended(ctrl ? CtrlNavigation(scanCode) : scanCode);
  switch (sym) {
    case SDLK_ESCAPE:
      return {0x1B};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {0x0D};
    case SDLK_BACKSPACE:
      return {0x08};
    case SDLK_TAB:
      return shift ? Extended(scan::kShiftTab) : Codes{0x09};
    default:
      break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const char letter = static_cast<char>(sym);
    if (alt) return Extended(LetterScanCode(letter));
    if (ctrl) return {static_cast<uint8_t>(letter - 'a' + 1)};  // Ctrl+A 01h .. Ctrl+Z 1Ah
  }
  if (alt && sym >= SDLK_0 && sym <= SDLK_9) {
    // Alt+1..Alt+9 are 78h..80h, Alt+0 81h.
    return Extended(
        static_cast<uint8_t>(sym == SDLK_0 ? scan::kAlt1 + 9 : scan::kAlt1 + (sym - SDLK_1)));
  }
  return {};
}

Codes TextInput(const char* text, uint16_t mods) {
  // Alt+letter also produces the letter as text: the key-down gave the key.
  if (mods & (KMOD_ALT | KMOD_CTRL)) return {};
  Codes codes;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) codes.push_back(c);  // characters outside ASCII have no code here
  }
  return codes;
}

}  // namespace

std::vector<uint8_t> BiosCodesForEvent(const SDL_Event& event, uint16_t modifiers) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return KeyDown(event.key.keysym, modifiers);
    case SDL_TEXTINPUT:
      return TextInput(event.text.text, modifiers);
    default:
      return {};
  }
}

}  // namespace pc

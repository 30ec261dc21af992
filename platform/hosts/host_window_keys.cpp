// SDL key events to BIOS key codes, as the PC's keyboard BIOS would give them
// for the same keys: SDL's key named as the PC's (the codes themselves are
// keyboard_codes.h's, shared with the web page).
#include "platform/hosts/host_window_keys.h"

#include "platform/dos/keys.h"
#include "platform/hosts/keyboard_codes.h"

namespace pc {

namespace {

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

// The PC key of an SDL key.
PcKey KeyOf(SDL_Keycode sym, bool numLock) {
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return {PcKey::Function, static_cast<uint8_t>(sym - SDLK_F1)};
  uint8_t scanCode = 0;
  if (NavigationScan(sym, numLock, scanCode)) return {PcKey::Navigation, scanCode};
  switch (sym) {
    case SDLK_ESCAPE:
      return {PcKey::Escape};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {PcKey::Enter};
    case SDLK_BACKSPACE:
      return {PcKey::Backspace};
    case SDLK_TAB:
      return {PcKey::Tab};
    default:
      break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) return {PcKey::Letter, static_cast<uint8_t>(sym)};
  if (sym >= SDLK_0 && sym <= SDLK_9) return {PcKey::Digit, static_cast<uint8_t>(sym)};
  return {};
}

KeyModifiers ModifiersOf(uint16_t mods) {
  return {(mods & KMOD_ALT) != 0, (mods & KMOD_CTRL) != 0, (mods & KMOD_SHIFT) != 0};
}

}  // namespace

std::vector<uint8_t> BiosCodesForEvent(const SDL_Event& event, uint16_t modifiers) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return BiosCodesForKey(KeyOf(event.key.keysym.sym, modifiers & KMOD_NUM),
                             ModifiersOf(modifiers));
    case SDL_TEXTINPUT:
      return BiosCodesForText(event.text.text, ModifiersOf(modifiers));
    default:
      return {};
  }
}

}  // namespace pc

// The page's keyboard: browser key events as the PC's keyboard BIOS gives
// the same keys (the window host's codes, shared in keyboard_codes.h).
#include <gtest/gtest.h>

#include "platform/hosts/host_web_keys.h"

namespace {

using Codes = std::vector<uint8_t>;

// Runs a table of browser key events through BiosCodesForWebKey and compares the bytes that come
// back. A plain character or control key gives one byte, a function, cursor or Alt key gives 0 and
// then a second byte, and a key with nothing to hand over gives an empty list.
TEST(WebKeys, BrowserKeysGiveThePcsCodes) {
  struct Case {
    const char* what;
    pc::WebKeyEvent event;
    Codes codes;
  };
  // The flags are positional, alt, ctrl, shift, altGraph, so a row for Shift alone must pass two
  // falses first.
  const auto key = [](const char* code, const char* name, bool alt = false, bool ctrl = false,
                      bool shift = false, bool altGraph = false) {
    return pc::WebKeyEvent{code, name, alt, ctrl, shift, altGraph};
  };
  // Plain characters follow the name, not the key's place: KeyY with "z" gives 'z', and Numpad8
  // gives '8' or Up by its name. Ctrl with a letter gives its number in the alphabet, Z being 26
  // or 0x1A. The AltGr row has alt and ctrl set too, so altGraph must outrank both for '@' to come
  // through.
  const Case cases[] = {
      {"a letter", key("KeyD", "d"), {'d'}},
      {"a capital", key("KeyD", "D", false, false, true), {'D'}},
      {"a German layout's z on the y key", key("KeyY", "z"), {'z'}},
      {"a symbol", key("Digit8", "*", false, false, true), {'*'}},
      {"space", key("Space", " "), {' '}},
      {"Alt+N", key("KeyN", "n", true), {0, 0x31}},
      {"Alt+R", key("KeyR", "r", true), {0, 0x13}},
      {"Ctrl+Z (undo)", key("KeyZ", "z", false, true), {0x1A}},
      {"Ctrl+Y (redo)", key("KeyY", "y", false, true), {0x19}},
      {"AltGr types its character", key("KeyQ", "@", true, true, false, true), {'@'}},
      {"F1", key("F1", "F1"), {0, 0x3B}},
      {"F10", key("F10", "F10"), {0, 0x44}},
      {"Shift+F2", key("F2", "F2", false, false, true), {0, 0x55}},
      {"Alt+F10", key("F10", "F10", true), {0, 0x71}},
      {"F11, which the PC's keyboard has not", key("F11", "F11"), {}},
      {"Up", key("ArrowUp", "ArrowUp"), {0, 0x48}},
      {"Right", key("ArrowRight", "ArrowRight"), {0, 0x4D}},
      {"Ins", key("Insert", "Insert"), {0, 0x52}},
      {"PgUp", key("PageUp", "PageUp"), {0, 0x49}},
      {"PgDn", key("PageDown", "PageDown"), {0, 0x51}},
      {"Ctrl+PgDn", key("PageDown", "PageDown", false, true), {0, 0x76}},
      {"the keypad's 8 with Num Lock off", key("Numpad8", "ArrowUp"), {0, 0x48}},
      {"the keypad's 8 with Num Lock on", key("Numpad8", "8"), {'8'}},
      {"the keypad's Enter", key("NumpadEnter", "Enter"), {0x0D}},
      {"Esc", key("Escape", "Escape"), {0x1B}},
      {"Enter", key("Enter", "Enter"), {0x0D}},
      {"Backspace", key("Backspace", "Backspace"), {0x08}},
      {"Tab", key("Tab", "Tab"), {0x09}},
      {"Shift+Tab", key("Tab", "Tab", false, false, true), {0, 0x0F}},
      {"Alt+1", key("Digit1", "1", true), {0, 0x78}},
      {"Alt+0", key("Digit0", "0", true), {0, 0x81}},
      {"Shift alone", key("ShiftLeft", "Shift", false, false, true), {}},
      {"a character outside ASCII", key("Quote", "\xc3\xa4"), {}},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(pc::BiosCodesForWebKey(c.event), c.codes) << c.what;
}

}  // namespace

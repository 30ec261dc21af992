// The BIOS key codes, from script names and from the window host's SDL events.
#include <gtest/gtest.h>

#include "platform/dos/keys.h"
#include "platform/hosts/host_window_keys.h"
#include "tests/platform/pc_harness.h"

namespace {

using Codes = std::vector<uint8_t>;

// Names of one character keep their case, so d and D give different codes, while key and modifier
// names are matched in either case, as esc, f7 and ctrl+a show. A key without a character of its
// own gives two bytes, 0 and then the scan code.
TEST(KeyNames, GiveTheBiosCodes) {
  struct Case {
    const char* name;
    Codes codes;
  };
  const Case cases[] = {
      {"d", {'d'}},
      {"D", {'D'}},
      {"*", {'*'}},
      {"#", {'#'}},
      {"0", {'0'}},
      {"Esc", {0x1B}},
      {"Enter", {0x0D}},
      {"Space", {0x20}},
      {"Backspace", {0x08}},
      {"Tab", {0x09}},
      {"Ctrl+C", {0x03}},
      {"ctrl+a", {0x01}},
      {"Ins", {0, 0x52}},
      {"Del", {0, 0x53}},
      {"Home", {0, 0x47}},
      {"End", {0, 0x4F}},
      {"PgUp", {0, 0x49}},
      {"PgDn", {0, 0x51}},
      {"Up", {0, 0x48}},
      {"Down", {0, 0x50}},
      {"Left", {0, 0x4B}},
      {"Right", {0, 0x4D}},
      {"F1", {0, 0x3B}},
      {"F10", {0, 0x44}},
      {"f7", {0, 0x41}},
      {"Alt+N", {0, 0x31}},
      {"Alt+R", {0, 0x13}},
      {"Alt+P", {0, 0x19}},
      {"Alt+A", {0, 0x1E}},
      {"Alt+z", {0, 0x2C}},
      {"esc", {0x1B}},
      // The keys a recording of the window may hold besides.
      {"Alt+1", {0, 0x78}},
      {"Alt+0", {0, 0x81}},
      {"Shift+Tab", {0, 0x0F}},
      {"shift+f2", {0, 0x55}},
      {"Ctrl+F10", {0, 0x67}},
      {"Alt+F1", {0, 0x68}},
      {"Ctrl+Left", {0, 0x73}},
      {"Ctrl+PgDn", {0, 0x76}},
  };
  for (const Case& c : cases) {
    // The vector is made anew for each name, so codes of the previous case cannot mix into the
    // comparison.
    Codes codes;
    EXPECT_TRUE(pc::KeyCodesForName(c.name, codes)) << c.name;
    EXPECT_EQ(codes, c.codes) << c.name;
  }
  // Refused names mark the edges of the accepted set: function keys run from F1 to F10 without a
  // leading zero, a space must be spelled Space, and a modifier counts only with certain keys, so
  // Ctrl+Left passes above while Ctrl+Up fails here.
  for (const char* bad : {"", " ", "F11", "F0", "F01", "F+1", "Alt+10", "Ctrl+", "Escape", "dd",
                          "\x7f", "Shift+F11", "Alt+F0", "Ctrl+Up", "Shift+A", "Ctrl+1"}) {
    Codes codes;
    EXPECT_FALSE(pc::KeyCodesForName(bad, codes)) << "'" << bad << "'";
  }
}

// Only the type and the key symbol are set. The modifier field inside the event stays zero, which
// is why the cases below give the modifiers separately.
SDL_Event KeyDown(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL keeps the text in a fixed array inside the event, so the copy is bounded by its size and
  // always ends in a zero byte.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

// One key press can bring both a key-down and a text event, and only one of them may give a code.
// Plain characters come from the text; with Alt held it is the other way round: the key-down of n
// gives 0 31h and the text n gives nothing. Num Lock decides the same question for the keypad
// digits.
TEST(WindowKeys, SdlEventsGiveTheBiosCodes) {
  struct Case {
    const char* what;
    SDL_Event event;
    uint16_t mods;
    Codes codes;
  };
  const Case cases[] = {
      {"text d", Text("d"), KMOD_NONE, {'d'}},
      {"text D (shift)", Text("D"), KMOD_LSHIFT, {'D'}},
      {"text with Num Lock", Text("7"), KMOD_NUM, {'7'}},
      {"text while Alt is held", Text("n"), KMOD_LALT, {}},
      {"text while right Alt is held", Text("n"), KMOD_RALT, {}},
      {"text outside ASCII", Text("\xc3\xa9"), KMOD_NONE, {}},
      {"key-down of a letter gives no code (the text does)", KeyDown(SDLK_d), KMOD_NONE, {}},
      {"Alt+N", KeyDown(SDLK_n), KMOD_LALT, {0, 0x31}},
      {"Alt+R", KeyDown(SDLK_r), KMOD_RALT, {0, 0x13}},
      {"Alt+P", KeyDown(SDLK_p), KMOD_LALT, {0, 0x19}},
      {"Alt+1", KeyDown(SDLK_1), KMOD_LALT, {0, 0x78}},
      {"Alt+0", KeyDown(SDLK_0), KMOD_LALT, {0, 0x81}},
      {"Ctrl+C", KeyDown(SDLK_c), KMOD_LCTRL, {0x03}},
      {"Esc", KeyDown(SDLK_ESCAPE), KMOD_NONE, {0x1B}},
      {"Enter", KeyDown(SDLK_RETURN), KMOD_NONE, {0x0D}},
      {"keypad Enter", KeyDown(SDLK_KP_ENTER), KMOD_NUM, {0x0D}},
      {"Backspace", KeyDown(SDLK_BACKSPACE), KMOD_NONE, {0x08}},
      {"Tab", KeyDown(SDLK_TAB), KMOD_NONE, {0x09}},
      {"Shift+Tab", KeyDown(SDLK_TAB), KMOD_LSHIFT, {0, 0x0F}},
      {"F1", KeyDown(SDLK_F1), KMOD_NONE, {0, 0x3B}},
      {"F10", KeyDown(SDLK_F10), KMOD_NONE, {0, 0x44}},
      {"Shift+F1", KeyDown(SDLK_F1), KMOD_LSHIFT, {0, 0x54}},
      {"Ctrl+F2", KeyDown(SDLK_F2), KMOD_LCTRL, {0, 0x5F}},
      {"Alt+F10", KeyDown(SDLK_F10), KMOD_LALT, {0, 0x71}},
      {"Up", KeyDown(SDLK_UP), KMOD_NONE, {0, 0x48}},
      {"Down", KeyDown(SDLK_DOWN), KMOD_NONE, {0, 0x50}},
      {"Left", KeyDown(SDLK_LEFT), KMOD_NONE, {0, 0x4B}},
      {"Right", KeyDown(SDLK_RIGHT), KMOD_NONE, {0, 0x4D}},
      {"PgUp", KeyDown(SDLK_PAGEUP), KMOD_NONE, {0, 0x49}},
      {"PgDn", KeyDown(SDLK_PAGEDOWN), KMOD_NONE, {0, 0x51}},
      {"Home", KeyDown(SDLK_HOME), KMOD_NONE, {0, 0x47}},
      {"End", KeyDown(SDLK_END), KMOD_NONE, {0, 0x4F}},
      {"Ins", KeyDown(SDLK_INSERT), KMOD_NONE, {0, 0x52}},
      {"Del", KeyDown(SDLK_DELETE), KMOD_NONE, {0, 0x53}},
      {"Ctrl+Left", KeyDown(SDLK_LEFT), KMOD_RCTRL, {0, 0x73}},
      {"Ctrl+PgUp", KeyDown(SDLK_PAGEUP), KMOD_LCTRL, {0, 0x84}},
      {"keypad 8 without Num Lock", KeyDown(SDLK_KP_8), KMOD_NONE, {0, 0x48}},
      {"keypad . without Num Lock", KeyDown(SDLK_KP_PERIOD), KMOD_NONE, {0, 0x53}},
      {"keypad 8 with Num Lock (the digit comes as text)", KeyDown(SDLK_KP_8), KMOD_NUM, {}},
      {"Shift alone", KeyDown(SDLK_LSHIFT), KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::BiosCodesForEvent(c.event, c.mods), c.codes) << c.what;
}

TEST(Keyboard, ExtendedKeysReadAsZeroThenTheScanCode) {
  pctest::ScratchDir dir;
  std::vector<int> read;
  const auto result = pctest::RunHeadless("key a\nkey F1\nwait 500\nkey Alt+N\nkey Esc\n", [&] {
    // ReadKey hands out one byte a call, so the four keys take 1 + 2 + 2 + 1 = 6 reads.
    for (int i = 0; i < 6; ++i) read.push_back(pc::ReadKey());
    read.push_back(pc::KeyPressed());
    // Alt+N is held back by the script's wait, so the fourth read blocks until 500 ms and the
    // clock shows it.
    read.push_back(static_cast<int>(pc::Micros() / 1000));
  });
  EXPECT_EQ(result.code, 0);
  // 'a', 0 3Bh, 0 31h at the script's 500 ms, Esc; then nothing waits.
  EXPECT_EQ(read, (std::vector<int>{'a', 0, 0x3B, 0, 0x31, 0x1B, 0, 500})) << result.LogText();
}

// A loop waiting for a key costs its own waits when they make 1 ms a pass,
// even with two polls a pass; a faster loop is held to 1 ms every two polls.
TEST(Keyboard, AnEmptyPollIdlesUntil1MsHasPassedSinceThePollBeforeThePrevious) {
  struct Case {
    const char* loop;
    void (*wait)();
    // Expected time of one pass, its closing KeyPressed included. With Delay(1) and three polls,
    // the first poll comes 1 ms after the last pass, the second follows at once, and the third
    // must wait until 1 ms after the first: 2000 in all.
    uint64_t microsPerPass;
  };
  const Case cases[] = {
      {"bare polls", [] {}, 500},
      {"Delay(1) and a poll", [] { pc::Delay(1); }, 1000},
      {"Delay(3) and a poll", [] { pc::Delay(3); }, 3000},
      {"a counted poll and a key poll", [] { pc::PollPause(); }, 500},
      {"a 2 ms counted wait and a key poll",
       [] {
         // The 200 pauses have to add up to the 2000 expected below, 10 microseconds each; the key
         // poll then adds nothing.
         for (int i = 0; i < 200; ++i) pc::PollPause();
       },
       2000},
      {"Delay(1) and two polls", [] { pc::Delay(1), pc::KeyPressed(); }, 1000},
      {"Delay(1) and three polls", [] { pc::Delay(1), pc::KeyPressed(), pc::KeyPressed(); }, 2000},
      {"two bare polls", [] { pc::KeyPressed(); }, 1000},
  };
  for (const Case& c : cases) {
    pctest::ScratchDir dir;
    uint64_t elapsed = 0;
    // The key is due at 5000 ms, far beyond the slowest loop of 104 passes at 3 ms, or 312 ms, so
    // each poll finds the keyboard empty.
    pctest::RunHeadless("wait 5000\nkey a\n", [&] {
      // The idle rule looks back two polls, so the first passes have too little behind them to
      // show the steady pace and are left out of the measurement.
      for (int pass = 0; pass < 4; ++pass) c.wait(), pc::KeyPressed();  // the loop under way
      const uint64_t start = pc::Micros();
      // An even number of passes matters for the 500 cases: the wait may fall on every second
      // poll, and only pairs of passes then add up to a whole millisecond.
      for (int pass = 0; pass < 100; ++pass) {
        c.wait();
        pc::KeyPressed();
      }
      elapsed = pc::Micros() - start;
    });
    EXPECT_EQ(elapsed, 100 * c.microsPerPass) << c.loop;
  }
}

TEST(Keyboard, TypeGivesEachCharacterAsAKey) {
  pctest::ScratchDir dir;
  std::string typed;
  pctest::RunHeadless("type my-Bank #1\nkey Enter\n", [&] {
    // Enter ends the loop and is not added to the text; without that key in the script the loop
    // would have no end.
    for (uint8_t c; (c = pc::ReadKey()) != 0x0D;) typed += static_cast<char>(c);
  });
  EXPECT_EQ(typed, "my-Bank #1");
}

}  // namespace

// The input layer: the wait for one command of the menus and dialogs, which
// keeps the MIDI input monitor and a field cursor's blink running meanwhile
// and turns mouse actions into the keyboard's codes, and the prompt that
// waits for one of a few accepted keys.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint8_t kNoKeyYet = '_';  // LastKey while a command wait has produced nothing
inline constexpr uint8_t kKeyEsc = 0x1B, kKeyEnter = 0x0D, kKeySpace = 0x20;

struct InputState {
  // The key code the last wait produced: ordinary keys upper-cased (a..z
  // only); 0 for an extended key (its scan code still waits in the buffer) or
  // a mouse click that hit no command word.
  uint8_t LastKey = 0;
  uint8_t Velocity = 90;     // note-on velocity of the audition notes: 30, 60, 90 or 120
  uint8_t NoteSounding = 0;  // an audition note is on
  uint8_t AuditionKey = 0;   // its MIDI note number
  // A left press ended a wait and is still held: the waits take it as a click
  // only once, and again after the button was let go (a click lasts far
  // longer than a pass of a menu).
  uint8_t ClickHeld = 0;
};
extern InputState input;

// Waits for one command; the result is in LastKey. While it waits it runs the
// MIDI input monitor every pass and, when `window` is not 0, blinks that
// window's field cursor (1 ms a pass). With a mouse: the right button gives
// Space, both buttons ExitRequest (LastKey stays "_"), a left click on a
// command word of the command line (row 21) that word's letter, with the last
// letters of "<Esc>", "<Rtn>" and "<SpBr>" as Esc, Enter and Space; any other
// left click gives 0 and the caller asks MousePoll for its position. A left
// press is one click: held on, it ends no further wait until it is let go.
void WaitCommandKey(int16_t window);

// Shows the prompt, then waits with WaitCommandKey until LastKey is one of
// the codes in `accepted`, beeping at every other one; `choice` receives it.
// The scan code of an extended key is taken with its 0, so that it is never
// read as a command of its own.
void PromptChoice(std::string_view prompt, std::string_view accepted, uint8_t& choice);

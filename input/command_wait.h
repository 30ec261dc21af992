// The input layer: the wait for one command of the menus and dialogs, which
// keeps the MIDI input monitor and a field cursor's blink running meanwhile
// and turns mouse actions into the keyboard's codes, and the prompt that
// waits for one of a few accepted keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "inputstate/input_state.h"

inline constexpr uint8_t kNoKeyYet = '_';  // LastKey while a command wait has produced nothing

// Waits for one command; the result is in LastKey. While it waits it runs the
// MIDI input monitor every pass and, when `window` is not 0, blinks that
// window's field cursor (1 ms a pass). With a mouse: the right button gives
// Space, both buttons ExitRequest (LastKey stays "_"), a left click on a
// command word of the command line (row 21) that word's letter, with the last
// letters of "<Esc>", "<Rtn>" and "<SpBr>" as Esc, Enter and Space; any other
// left click gives 0 and the caller asks MousePoll for its position. A left
// press is one click: held on, it ends no further wait until it is let go.
void WaitCommandKey(int16_t window);
// WaitCommandKey with the key as it was typed: small letters stay small (a
// search line's text).
void WaitTypedKey(int16_t window);

// Shows the prompt, then waits with WaitCommandKey until LastKey is one of
// the codes in `accepted`, beeping at every other one; `choice` receives it.
// The scan code of an extended key is taken with its 0, so that it is never
// read as a command of its own.
void PromptChoice(std::string_view prompt, std::string_view accepted, uint8_t& choice);

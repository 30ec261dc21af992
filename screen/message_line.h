// The message line (command line): the prompt of every menu and editor, on
// text row 22 from column 39, and the hot keys a mouse click can pick from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One ">" of the message on display: the column at which it was drawn and the
// character just before it. FFh in both bytes marks a free pair.
struct HotKeyPair {
  uint8_t Column = 0xFF;
  uint8_t Letter = 0xFF;
};
static_assert(sizeof(HotKeyPair) == 2);

inline constexpr int kHotKeyPairs = 11;

struct MessageLineState {
  std::array<HotKeyPair, kHotKeyPairs> MessageHotKeys{};  // 22 bytes
};
static_assert(sizeof(MessageLineState) == 22);
extern MessageLineState messageLineState;

// Clears the 38 cells of the message line and writes the text's first 80
// characters there, recording a hot-key pair for each ">" (at most 11).
void ShowMessage(std::string_view text);

// Shows a piece of news (text of up to 38 characters) on the message line for
// two seconds with a beep, then gives the line back as it was: its pixels
// (the prompt, an entry and its cursor), its hot keys and the drawing
// settings. Safe in the middle of any wait loop, since the news comes when
// it comes (the MIDI port gone or back).
void ShowNewsOnMessageLine(std::string_view text);

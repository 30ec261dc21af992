// The headless host's script: one event per line, each at the script's own
// time, which starts at 0 and moves on only with `wait`.
//
//   wait MS            the script's time moves on by MS milliseconds (up to three
//                      decimals: `wait 2.5` is 2500 µs, as the recorder writes)
//   key NAME           one key (platform/dos/keys.h names them)
//   type TEXT          each character of TEXT as a key (a tab as Tab); TEXT is
//                      the rest of the line after one blank, as it stands:
//                      '#' and blanks included, trailing ones too
//   mouse X Y          the pointer to pixel (X, Y) of the emulated screen
//   down left|right|both, up   the mouse buttons
//   midi HEX ...       bytes arriving at the card's MIDI input
//   unplug, plug       the MIDI cable behind the card pulled out, plugged in
//                      again (the simulated module's; --module sim)
//   screenshot NAME    the monitor's picture to DIR/NAME.png
//
// '#' starts a comment at the start of a line or after a blank (except in
// `type`, and `key #` is the # key). Blank lines are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct ScriptEvent {
  enum Kind { Keys, Mouse, Buttons, Midi, Screenshot, Cable };
  Kind kind = Keys;
  uint64_t timeMicros = 0;     // the script's time of its line, in µs
  int line = 0;                // 1-based, for messages
  std::vector<uint8_t> bytes;  // Keys: BIOS codes; Midi: the bytes
  int x = 0, y = 0;            // Mouse
  uint16_t buttons = 0;        // Buttons: bit 0 left, bit 1 right
  std::string name;            // Screenshot
  bool plugged = false;        // Cable: plugged in (true) or pulled out
};

struct Script {
  std::vector<ScriptEvent> events;
  uint64_t endMicros = 0;  // the script's time after its last line, in µs
};

// Parses the script's text. On a line it cannot read, returns false with
// `error` naming the line ("line 7: ...").
bool ParseScript(std::string_view text, Script& script, std::string& error);

}  // namespace pc

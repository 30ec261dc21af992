// The input state: the key code the last command wait produced and the
// audition note's settings. Written by the command wait, the mouse poll and
// the key dispatcher; read by every menu, editor and dialog.
#pragma once

#include <cstdint>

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
extern InputState inputState;

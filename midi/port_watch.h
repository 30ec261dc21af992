// The MIDI cable behind the card as the program follows it. A MIDI port that
// goes away (the module's program ended, an interface unplugged, the MIDI
// server stopped) is a pulled cable, not a lost card: the card still answers,
// what is sent goes nowhere, a request gets no reply. The user is told once
// that the port has gone and once that it is back; the PC looks for it again
// meanwhile. The telling is the message line's, in a higher layer: the hook
// midiHooks.ShowPortNews.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view kMidiPortLostText = "MIDI PORT LOST !";
inline constexpr std::string_view kMidiPortBackText = "MIDI PORT BACK !";

struct PortWatchState {
  uint8_t PortLostTold = 0;  // "MIDI PORT LOST !" shown and "MIDI PORT BACK !" not yet
  // Set by the start-up once the message line is up: until then nothing is
  // told, and news waits.
  uint8_t NewsShown = 0;
};
extern PortWatchState portWatchState;

// One look at the cable, in every pass of the MIDI input monitor: a change
// since the last thing told is told now (not in DEMO mode: there is no card).
void WatchMidiPort();

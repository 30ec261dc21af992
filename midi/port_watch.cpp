// The MIDI cable behind the card, told to the user once per change.
#include "midi/port_watch.h"

#include "midi/midi_hooks.h"
#include "midi/mpu_driver.h"
#include "platform/pc.h"

PortWatchState portWatchState;

void WatchMidiPort() {
  PortWatchState& w = portWatchState;
  if (!mpuState.MpuPresent || !w.NewsShown) return;
  const bool plugged = pc::MidiCablePlugged();
  if (plugged == !w.PortLostTold) return;
  w.PortLostTold = plugged ? 0 : 1;
  midiHooks.ShowPortNews(plugged ? kMidiPortBackText : kMidiPortLostText);
}

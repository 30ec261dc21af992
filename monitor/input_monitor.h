// The MIDI input monitor: one pass of it runs in every wait loop of the
// program. Its state is what it keeps of the message being read from the
// receive ring; the driver's channel thru reads and sets it too.
#pragma once

#include "midi/monitor_state.h"

// One pass of the monitor, as every wait loop of the program runs it: a
// waiting key goes to the editors' key dispatcher while KeysEnabled is set.
void MidiInputMonitor();

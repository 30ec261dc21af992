// The MIDI input monitor.
#include "midi/input_monitor.h"

#include "editing/field_engine.h"
#include "platform/pc.h"

// Hands a waiting key to DispatchKey, but only while editing.KeysEnabled is set.
InputMonitorState monitor;

void MidiInputMonitor() {
  if (pc::KeyPressed() && editing.KeysEnabled) DispatchKey();
}

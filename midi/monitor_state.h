// What the MIDI input monitor keeps of the message being read from the
// receive ring (input/input_monitor.h); the driver's channel thru reads and
// sets it too.
#pragma once

#include <cstdint>

struct InputMonitorState {
  uint8_t RunningStatus = 0;       // the last status byte received (80h..FFh)
  uint8_t InputChannel = 0;        // 0..15: its channel, or CurrentChannel after a thru
  uint8_t InputData1 = 0;          // first data byte of the message being handled
  uint8_t InputNote = 0;           // note number of the last note message
  uint8_t InputVelocity = 0;       // velocity of the last note message
  uint8_t NoteHeld = 0;            // a note-on with velocity > 0 is sounding
  uint8_t SystemPageShown = 0;     // the system page is on screen
  uint8_t PartEditorOpen = 0;      // the part or rhythm editor is open
  uint8_t PartProgramChanged = 0;  // CurrentPart's program changed while it was open
};
extern InputMonitorState monitorState;

// The MIDI input monitor's state.
#include "midi/monitor_state.h"

InputMonitorState monitorState;

// The MIDI input monitor's state.
#include "midi/input_monitor.h"

InputMonitorState monitor;

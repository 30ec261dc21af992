// The MIDI input monitor's hooks (midi/monitor/monitor_hooks.h).
#include "midi/monitor/monitor_hooks.h"

MonitorHooks monitorHooks;

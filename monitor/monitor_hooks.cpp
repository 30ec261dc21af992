// The MIDI input monitor's hooks (monitor/monitor_hooks.h).
#include "monitor/monitor_hooks.h"

MonitorHooks monitorHooks;

// The input services' hooks (input/input_hooks.h).
#include "midi/monitor/monitor_hooks.h"

InputHooks inputHooks;

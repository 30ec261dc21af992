// The input services' hooks (input/input_hooks.h).
#include "input/input_hooks.h"

InputHooks inputHooks;

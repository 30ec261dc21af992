// The input services' hooks (frame/input/input_hooks.h).
#include "frame/input/input_hooks.h"

InputHooks inputHooks;

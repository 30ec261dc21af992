// The one input state of the program.
#include "frame/state/input_state.h"

InputState inputState;

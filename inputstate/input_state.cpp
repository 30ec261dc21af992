// The one input state of the program.
#include "inputstate/input_state.h"

InputState inputState;

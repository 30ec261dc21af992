// The one editing state of the program.
#include "input/editing_state.h"

EditingState editingState;

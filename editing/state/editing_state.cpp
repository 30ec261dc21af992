// The one editing state of the program.
#include "editing/state/editing_state.h"

EditingState editingState;

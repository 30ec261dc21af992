// The one editing state of the program.
#include "shared/editing_state.h"

EditingState editingState;

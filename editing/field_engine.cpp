// The field engine's hooks (editing/field_engine.h).
#include "editing/field_engine.h"

EditingHooks editingHooks;

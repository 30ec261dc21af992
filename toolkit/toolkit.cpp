// The toolkit's state (toolkit/toolkit.h).
#include "toolkit/toolkit.h"

ToolkitState toolkitState;

// The timbre librarian's state.
#include "frame/librarian.h"

LibrarianState librarian;

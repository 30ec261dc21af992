// The program's own sound library: the file the PC names (--library, or the
// user's own), opened for browsing when the library page first needs it.
//
// A page browses it so: OpenProgramLibrary() once (false: show
// libraryState.Problem); on every key libraryState.Shelf.Search(text,
// matches) and Shelf.Rows(top, rowsShown, rows) for the rows on the screen;
// a row's bytes are the timbre to audition or copy.
#pragma once

#include <string>

#include "library/library.h"

struct LibraryState {
  Library Shelf;        // open for browsing once OpenProgramLibrary has succeeded
  std::string Problem;  // why it could not be opened, as the page says it
};
extern LibraryState libraryState;

// Opens the PC's library file for browsing, unless it is open already; false
// with libraryState.Problem set when there is none, or it cannot be used.
bool OpenProgramLibrary();

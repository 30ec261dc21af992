// The program's library for the page that browses it.
#include "library/program_library.h"

#include "platform/pc.h"

LibraryState libraryState;

bool OpenProgramLibrary() {
  if (libraryState.Shelf.IsOpen()) return true;
  const std::string file = pc::LibraryFile();
  if (file.empty()) {
    libraryState.Problem = "no library file (start with --library FILE)";
    return false;
  }
  std::string error;
  if (!libraryState.Shelf.Open(file, Library::Mode::kBrowse, error)) {
    libraryState.Problem = error;
    return false;
  }
  // A reason left by an earlier failed call is wiped, so that the page doesn't show an old problem
  // beside a library that is now open.
  libraryState.Problem.clear();
  return true;
}

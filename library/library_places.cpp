// What the library says of places and files without opening one: shared by
// the library on SQLite and the build without it.
#include <sys/stat.h>

#include "library/library.h"

std::string PlaceText(PlaceKind kind, uint64_t at) {
  return (kind == PlaceKind::kSlot ? "slot " : "byte ") + std::to_string(at);
}

bool Library::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

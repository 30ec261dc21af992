// The timbre librarian's state: whether CurrentTimbre holds the copy of a
// bank slot that is edited and inserted elsewhere.
#pragma once

#include <cstdint>

struct LibrarianState {
  // 1 while CurrentTimbre holds a copy of a slot: the TIMBRE menu shows its
  // COPY prompt and the status panel shows "Copied".
  uint8_t TimbreCopied = 0;
};
extern LibrarianState librarian;

// The timbre librarian: the copy of a bank slot that is edited and inserted
// elsewhere. Only the state that the pages read is here so far; the
// librarian's bank operations join it in this header.
#pragma once

#include <cstdint>

struct LibrarianState {
  // 1 while CurrentTimbre holds a copy of a slot: the TIMBRE menu shows its
  // COPY prompt and the status panel shows "Copied".
  uint8_t TimbreCopied = 0;
};
extern LibrarianState librarian;

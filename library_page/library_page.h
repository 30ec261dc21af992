// The library page: the sound library's timbres over the two bank views of
// the timbres page, found by a search line that follows every key. The rows
// under the cursor can be auditioned on the current part as the bank view
// does, and Enter hands the timbre under the cursor back to the TIMBRE menu,
// which copies it as it copies a bank slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/library.h"
#include "model/memory_image.h"

struct LibraryPageState {
  // What the search line holds; kept from one visit of the page to the next.
  std::string SearchText;
  // The match at the top of the list and the cursor's row under it (0..),
  // both counted in the search's order.
  int32_t FirstShown = 0;
  int16_t CursorRow = 0;
  // Matches of SearchText, as the library counted them last.
  int32_t MatchCount = 0;
  // The rows on display, fetched for FirstShown.
  std::vector<LibraryRow> Shown;
  // The id of the timbre last sent to the current part on this visit: a
  // timbre is sent when the cursor comes to it, not again while it stays.
  std::string AuditionedId;
};
extern LibraryPageState libraryPageState;

// The text rows of the page: the search line and the first and last rows of
// the list.
inline constexpr int16_t kLibrarySearchRow = 3;
inline constexpr int16_t kLibraryFirstRow = 4;
inline constexpr int16_t kLibraryLastRow = 18;
inline constexpr int16_t kLibraryRows = kLibraryLastRow - kLibraryFirstRow + 1;

// The list follows the search line: the matches of SearchText counted, and
// the search line and the rows from the first match drawn.
void FindInLibrary();
// The search line and the rows on display drawn again as they are, without
// asking the library.
void DrawLibraryList();

// How the page was left.
enum class LibraryChoice { Left, Chosen };

// Runs the page until Enter or Esc (or both mouse buttons). With `audition`
// the timbre under the cursor is sent to the current part's timbre temporary
// area whenever the cursor comes to it. On Enter with a timbre under the
// cursor, `chosen` receives it framed as a timbre memory slot of number
// `slotNumber` and the result is Chosen. The caller saves the screen under
// the page before and gives it back after.
LibraryChoice RunLibraryPage(bool audition, uint16_t slotNumber, TimbreSlot& chosen);

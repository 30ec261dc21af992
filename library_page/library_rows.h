// The library page's view of the sound library: the matches of a search text counted and fetched
// by rows, and each row's text as the page shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/library.h"
#include "model/memory_image.h"

// Opens the program's library for browsing unless it is open; empty when it
// can be searched, otherwise the lines the page shows instead: why not, and
// how to make one.
std::vector<std::string> OpenLibraryView();
// The number of timbres whose name, or whose source file's name, holds
// `text` (case does not matter).
int32_t CountLibraryMatches(const std::string& text);
// At most `count` of the last count's matches from the `first`-th on, in the
// search's order.
std::vector<LibraryRow> FetchLibraryRows(int32_t first, int32_t count);
// A row as one line of the page's width.
std::string RowText(const LibraryRow& row);
// The row's timbre as timbre memory slot `number` (1..64), framed as the
// module sends it.
void FrameLibraryTimbre(const LibraryRow& row, uint16_t number, TimbreSlot& slot);

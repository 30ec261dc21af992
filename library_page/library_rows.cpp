// The library page's rows: the library file searched through the library
// subsystem, and each match laid out in the page's columns.
#include "library_page/library_rows.h"

#include <algorithm>
#include <span>

#include "library/program_library.h"
#include "midi/exclusive.h"

namespace {

// A row's columns: the name, two blanks, where it was first found, and the
// count of places right-aligned: 10 + 2 + 20 + 1 + 4 = 37 cells, one short
// of the width between the page's borders.
constexpr size_t kNameCells = 10, kFirstCells = 20, kPlacesCells = 4, kLineCells = 37;

std::string Fit(std::string text, size_t cells) {
  if (text.size() > cells) text.resize(cells);
  text.resize(cells, ' ');
  return text;
}

// The last part of a path.
std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A text in lines of the page's width, broken at blanks where it can be.
void AddWrapped(std::vector<std::string>& lines, std::string text) {
  while (text.size() > kLineCells) {
    size_t cut = text.rfind(' ', kLineCells);
    if (cut == std::string::npos || cut == 0) cut = kLineCells;
    lines.push_back(text.substr(0, cut));
    text.erase(0, text[cut] == ' ' ? cut + 1 : cut);
  }
  lines.push_back(text);
}

void AddHowToFill(std::vector<std::string>& lines) {
  lines.push_back("");
  lines.push_back("To fill one, run in a terminal");
  lines.push_back("  timbrist-syx library add FOLDER");
  lines.push_back("with the folders of your banks, .syx");
  lines.push_back("and MIDI files; then Alt+L again.");
}

}  // namespace

std::vector<std::string> OpenLibraryView() {
  std::vector<std::string> lines;
  if (OpenProgramLibrary()) return lines;
  lines.push_back("No sound library to search:");
  AddWrapped(lines, libraryState.Problem);
  AddHowToFill(lines);
  return lines;
}

int32_t CountLibraryMatches(const std::string& text) {
  int64_t matches = 0;
  std::string error;
  if (!libraryState.Shelf.Search(text, matches, error)) return 0;
  return static_cast<int32_t>(std::min<int64_t>(matches, INT32_MAX));
}

std::vector<LibraryRow> FetchLibraryRows(int32_t first, int32_t count) {
  std::vector<LibraryRow> rows;
  std::string error;
  if (!libraryState.Shelf.Rows(first, count, rows, error)) rows.clear();
  return rows;
}

std::string RowText(const LibraryRow& row) {
  std::string places = std::to_string(std::min<int64_t>(row.places, 9999));
  places.insert(0, kPlacesCells - places.size(), ' ');
  return Fit(row.name, kNameCells) + "  " +
         Fit(FileName(row.firstFile) + " " + row.firstPlace, kFirstCells) + " " + places;
}

void FrameLibraryTimbre(const LibraryRow& row, uint16_t number, TimbreSlot& slot) {
  CopyFromBytes(slot.timbre, std::span<const uint8_t, kTimbreBytes>(row.bytes));
  unsigned sum = 0;
  for (uint8_t b : row.bytes) sum += b;
  FrameSlotAsModuleSends(slot, number, sum);
}

// The directory window.
#include "files/directory.h"

#include "editing/panels.h"
#include "files/disk_errors.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace {

// Fills a framed window with the base names of matching disk entries. DirectoryListing draws the
// frame, then runs one FindFirst/FindNext search and places each hit, cut down by ListedName, in a
// grid that wraps by column and then by row.
constexpr uint8_t kListedEntries = pc::kAttrHidden | pc::kAttrSystem | pc::kAttrDirectory;  // 16h
constexpr size_t kNameExamined = 20;
constexpr size_t kExtensionChars = 4;  // the dot and three letters
constexpr int16_t kNameSpacing = 10;
// A name needs 8 columns before the window's right frame.
constexpr int16_t kNameColumns = 8;
constexpr int16_t kFirstRowBelowTop = 2;

}  // namespace

std::string ListedName(const char* entryName) {
  std::string name;
  // The terminating NUL is below ' ', so it ends the loop too.
  for (size_t i = 0; i < kNameExamined && entryName[i] >= ' ' && entryName[i] <= '~'; ++i)
    name += entryName[i];
  // "PIANO.BNK" gives "PIANO"; a name of four characters or fewer gives an empty string.
  return name.size() > kExtensionChars ? name.substr(0, name.size() - kExtensionChars) : "";
}

void DirectoryListing(int16_t leftColumn, int16_t topY, int16_t rightColumn, int16_t bottomY,
                      int16_t firstColumn, std::string_view extension) {
  DefineWindow(kDirectoryWindow, leftColumn, topY, rightColumn, bottomY);
  SetWindowTitle(kDirectoryWindow, "DIRECTORY");
  OpenFrame(kDirectoryWindow, 0);
  filesState.ScreenOverwritten = 1;

  const int16_t firstRow = static_cast<int16_t>(topY / toolkitState.CellHeight + kFirstRowBelowTop);
  const int16_t lastRow = static_cast<int16_t>(bottomY / toolkitState.CellHeight);
  int16_t row = firstRow, column = firstColumn;
  pc::SearchRec rec;
  const std::string pattern = "????????." + std::string(extension);
  for (int found = pc::FindFirst(pattern, kListedEntries, rec); found == 0;
       found = pc::FindNext(rec)) {
    PutText(column, row, 0, ListedName(rec.name));
    column = static_cast<int16_t>(column + kNameSpacing);
    // With firstColumn 40 and rightColumn 78, names go at 40, 50, 60 and 70; one at 80 would reach
    // 88, so the row ends.
    if (column + kNameColumns > rightColumn) {
      column = firstColumn;
      if (++row > lastRow) row = firstRow;
    }
  }
}

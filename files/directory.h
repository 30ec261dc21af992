// The directory window and the file-name entry of the file dialogs. Both use
// window slot 33.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int16_t kDirectoryWindow = 33;
inline constexpr size_t kFileNameMax = 10;

// The entry field at (column, row): "File Name :" 12 columns to its left, a
// two-pixel bar under the field blinking as the cursor. Takes "0".."9", ":",
// "A".."Z", "_" and "-" (letters arrive upper-cased), eight after an
// optional drive ("A:"), so ten at most; a ninth after the drive beeps, a
// character more once the ten cells are full is ignored without a beep;
// Backspace; any other key beeps. Enter ends with what was typed,
// Esc with an empty name. A key left waiting at the end is consumed.
void FileNameEntry(std::string& name, int16_t column, int16_t row);

// A framed window "DIRECTORY" from (leftColumn, topY) to (rightColumn,
// bottomY) (text columns, pixel rows) listing the base names of the files
// "????????." + extension, hidden, system and directory entries included:
// four a row from firstColumn, 10 columns apart, from the third text row of
// the window; when the rows are used up the listing starts again at the top.
// Sets ScreenOverwritten; the window stays until the page is repainted.
void DirectoryListing(int16_t leftColumn, int16_t topY, int16_t rightColumn, int16_t bottomY,
                      int16_t firstColumn, std::string_view extension);

// The name a directory entry is listed by: the entry's name up to its first
// character outside " ".."~", less its last 4 characters (".BNK").
std::string ListedName(const char* entryName);

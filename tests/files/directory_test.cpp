// The file-name entry and the directory window, on the screen.
#include "files/directory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "files/disk_errors.h"
#include "input/command_wait.h"
#include "platform/pc.h"
#include "tests/files/files_harness.h"

namespace {

using filestest::Beeps;
using filestest::Disk;
using filestest::RunOnDisk;
using filestest::TextAt;

// Types scripted keys into the file-name entry and lists folders filled with chosen names, then
// reads the screen cells back. Each run on the screen gets a fresh Disk, so no file carries over
// from one case to the next, and its results are copied into locals and checked after RunOnDisk
// returns. The listing tests pass DirectoryListing a window and a first column and expect names in
// exact cells; the last test calls ListedName without a screen.
TEST(FileNameEntry, TakesNameCharactersUpperCasedAndBeepsAtTheRest) {
  struct Case {
    const char* what;
    const char* script;
    const char* name;
    size_t beeps;
  };
  // The beeps depend on whether the field is full. "abcdefghijk" stops at eight characters, so its
  // ten cells never fill and the last three keys beep; "a:pads-v1-0" fills all ten, so its final 0
  // is dropped silently.
  const Case cases[] = {
      {"small letters", "type my-bank\nkey Enter\n", "MY-BANK", 0},
      {"a full stop", "type AB.C\nkey Enter\n", "ABC", 1},
      {"a space", "key A\nkey Space\nkey B\nkey Enter\n", "AB", 1},
      // What is shown is what DOS keeps: eight characters after an optional
      // drive; a ninth beeps. Once the ten cells are full, the eleventh
      // character and those after it are ignored without a beep.
      {"the ninth to eleventh character", "type abcdefghijk\nkey Enter\n", "ABCDEFGH", 3},
      {"a drive, eight and an eleventh", "type a:pads-v1-0\nkey Enter\n", "A:PADS-V1-", 0},
      {"a drive, eight and two more", "type c:abcdefghij\nkey Enter\n", "C:ABCDEFGH", 0},
      {"a colon as ninth", "type abcdefgh:\nkey Enter\n", "ABCDEFGH", 1},
      {"a refused ninth, Backspace, then an eighth",
       "type abcdefghi\nkey Backspace\nkey z\nkey Enter\n", "ABCDEFGZ", 1},
      {"Esc", "type abc\nkey Esc\n", "", 0},
      {"Backspace", "type abc\nkey Backspace\nkey Backspace\nkey d\nkey Enter\n", "AD", 0},
      {"Backspace on an empty field", "key Backspace\nkey a\nkey Enter\n", "A", 0},
      {"digits, colon, underscore", "type a:_9\nkey Enter\n", "A:_9", 0},
      {"path characters", "type ../x\\y\nkey Enter\n", "XY", 4},
      {"an arrow key types no letter", "key a\nkey Up\nkey Del\nkey Enter\n", "A", 2},
  };
  for (const Case& c : cases) {
    Disk disk;
    // A non-empty start value shows that Esc empties the name and does not just leave it alone.
    std::string name = "unchanged";
    std::string label, shown;
    const auto run = RunOnDisk(disk, std::string("wait 100\n") + c.script, [&] {
      FileNameEntry(name, 66, 22);
      label = TextAt(54, 22, 11);
      shown = TextAt(66, 22, static_cast<int>(std::strlen(c.name)));
    });
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(Beeps(run), c.beeps) << c.what;
    EXPECT_EQ(label, "File Name :") << c.what;
    EXPECT_EQ(shown, c.name) << c.what;
  }
}

// The x is typed after the Enter that ends the entry. It must be read before FileNameEntry
// returns, or the caller would take it as a command; LastKey then holds x and no key is pending.
TEST(FileNameEntry, AKeyLeftWaitingIsConsumed) {
  Disk disk;
  uint8_t last = 0;
  bool waiting = true;
  RunOnDisk(disk, "wait 100\ntype ab\nkey Enter\nkey x\n", [&] {
    std::string name;
    FileNameEntry(name, 66, 22);
    last = inputState.LastKey;
    waiting = pc::KeyPressed();
  });
  EXPECT_EQ(last, 'x');
  EXPECT_FALSE(waiting);
}

// Names come out upper-cased, in alphabetical order and without extension, in cells ten columns
// wide from column 39. SET.MTS is left out because the extension asked for is BNK.
TEST(DirectoryListing, BaseNamesFourARowFromTheThirdRow) {
  Disk disk;
  disk.Write("SONG.BNK", {});
  disk.Write("organs.bnk", {});
  disk.Write("SET.MTS", {});
  disk.Write("toolongname.bnk", {});                           // not a DOS name
  std::filesystem::create_directory(disk.path() / "OLD.BNK");  // listed as DOS lists folders
  std::vector<std::string> rows;
  uint8_t overwritten = 0;
  RunOnDisk(disk, "", [&] {
    ShowTimbresPage();
    DirectoryListing(38, RowY(1), 77, RowY(18), 39, "BNK");
    overwritten = filesState.ScreenOverwritten;
    rows.push_back(TextAt(39, 3, 38));
    rows.push_back(TextAt(39, 4, 38));
  });
  EXPECT_EQ(overwritten, 1);
  EXPECT_EQ(rows[0], "OLD       ORGANS    SONG              ");
  EXPECT_EQ(rows[1], std::string(38, ' '));
}

// Name i goes to column first + 10 * (i % 4) and row 3 + i / 4 until the window is full. With
// bottom row 18 that is 16 rows, or 64 names, so the 65th, N64, replaces N00 at the top; with
// bottom row 19 it is 17 rows, or 68 names, and N68 wraps.
TEST(DirectoryListing, AfterTheLastRowTheListingStartsAgainAtTheTop) {
  struct Case {
    const char* extension;
    int left, top, right, bottom, first;
    int count;                // names on the disk
    int lastColumn, lastRow;  // where the last one is written
    const char* atTop;        // what the first cell then shows
  };
  const Case cases[] = {
      {"BNK", 38, 1, 77, 18, 39, 5, 39, 4, "N00"},  {"BNK", 38, 1, 77, 18, 39, 64, 69, 18, "N00"},
      {"BNK", 38, 1, 77, 18, 39, 65, 39, 3, "N64"}, {"MTS", 37, 1, 78, 19, 38, 68, 68, 19, "N00"},
      {"MTS", 37, 1, 78, 19, 38, 69, 38, 3, "N68"},
  };
  for (const Case& c : cases) {
    Disk disk;
    for (int i = 0; i < c.count; ++i) {
      char name[16];
      // Two digits with a leading zero make alphabetical order the same as numeric order, which
      // the expected cells rely on.
      std::snprintf(name, sizeof name, "N%02d.%s", i, c.extension);
      disk.Write(name, {});
    }
    std::string last, atTop, beyond;
    RunOnDisk(disk, "", [&] {
      DirectoryListing(static_cast<int16_t>(c.left), RowY(static_cast<int16_t>(c.top)),
                       static_cast<int16_t>(c.right), RowY(static_cast<int16_t>(c.bottom)),
                       static_cast<int16_t>(c.first), c.extension);
      last = TextAt(c.lastColumn, c.lastRow, 3);
      atTop = TextAt(c.first, 3, 3);
      beyond = TextAt(c.first + 40, 3, 1);  // a fifth column would start here
    });
    SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.count));
    char expectedLast[16];
    std::snprintf(expectedLast, sizeof expectedLast, "N%02d", c.count - 1);
    EXPECT_EQ(last, expectedLast);
    EXPECT_EQ(atTop, c.atTop);
    EXPECT_NE(beyond, "N");
  }
}

// A name with nothing before its extension, or with no extension at all, gives an empty string. In
// the last case the text ends at the 01h character, so the XYZ behind it has no effect on the
// result.
TEST(DirectoryListing, ListedNamesEndAtTheFirstCharacterOutsideTheText) {
  EXPECT_EQ(ListedName("SONG.BNK"), "SONG");
  EXPECT_EQ(ListedName("A.BNK"), "A");
  EXPECT_EQ(ListedName(".BNK"), "");
  EXPECT_EQ(ListedName("AB"), "");
  EXPECT_EQ(ListedName("SONG.BNK\x01XYZ"), "SONG");
}

}  // namespace

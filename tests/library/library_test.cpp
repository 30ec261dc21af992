// The library file on real SQLite files: what it keeps, what it refuses, how
// it searches.
#include "library/library.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "library/sha256.h"
#include "tests/library/library_harness.h"

namespace {

using librarytest::Bytes;
using librarytest::InSlot;
using librarytest::Scratch;
using librarytest::Timbre;

// The default time of 1 matches the default in Add, so a test that says nothing about times
// describes the same file in both calls.
FileFacts Facts(const std::string& path, uint64_t size, int64_t mtime = 1) {
  return FileFacts{path, size, mtime};
}

// Adds `timbres` as the contents of `path` (the contents stand for the file).
void Add(Library& library, const std::string& path, const std::vector<TimbreAt>& timbres,
         const std::string& contents, AddResult* result = nullptr, int64_t mtime = 1) {
  // The recorded size is the length of `contents`, so a later SameFacts must give that length to
  // match: 3 for "one", 5 for "first".
  std::string error;
  AddResult r;
  const Bytes bytes(contents.begin(), contents.end());
  // A failed ASSERT leaves only this helper, not the test that called it; `*result` then keeps its
  // old value and the test goes on.
  ASSERT_TRUE(library.AddFile(Facts(path, bytes.size(), mtime), bytes, timbres, r, error)) << error;
  if (result) *result = r;
}

// Search must come before Rows: Rows takes no text and reads from the last search's result. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value. If Search
// fails before setting `matches`, the -1 makes the size comparison fail too.
std::vector<LibraryRow> Find(Library& library, const std::string& text) {
  std::string error;
  int64_t matches = -1;
  std::vector<LibraryRow> rows;
  EXPECT_TRUE(library.Search(text, matches, error)) << error;
  EXPECT_TRUE(library.Rows(0, matches, rows, error)) << error;
  EXPECT_EQ(rows.size(), static_cast<size_t>(matches));
  return rows;
}

// The names keep their padding to 10 characters, so expected values are written as "Organ     ",
// not "Organ".
std::vector<std::string> Names(const std::vector<LibraryRow>& rows) {
  std::vector<std::string> names;
  for (const LibraryRow& r : rows) names.push_back(r.name);
  return names;
}

TEST(Sha256, KnownDigests) {
  const std::string abc = "abc";
  EXPECT_EQ(DigestHex(Sha256({reinterpret_cast<const uint8_t*>(abc.data()), abc.size()})),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The empty message still fills one block with padding, so it has a digest of its own.
  EXPECT_EQ(DigestHex(Sha256({})),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // 56 bytes: the length no longer fits the block of the data.
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // 56 bytes, the 0x80 padding byte and the 8-byte length make 65, one more than a 64-byte block,
  // so a second block is needed. The argument 8 cuts the hex text to its first 8 digits, the form
  // a row's id takes.
  EXPECT_EQ(DigestHex(Sha256({reinterpret_cast<const uint8_t*>(two.data()), two.size()}), 8),
            "248d6a61");
}

TEST(Sha256, TheProcessorsInstructionsAgreeWithPlainCode) {
  Bytes bytes;
  uint32_t x = 1;
  // The data grows by one pseudo-random byte a round, so each length from 0 to 299 is compared.
  // That crosses the padding edge at 55 and 56 bytes and the block edge at 63 and 64, and repeats
  // both in later blocks.
  for (size_t n = 0; n < 300; ++n) {
    EXPECT_EQ(Sha256(bytes), Sha256Portable(bytes)) << n << " bytes";
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<uint8_t>(x >> 16));
  }
  // The size of a whole bank file: the 300 bytes so far, then 0x7F up to 16384, which is exactly
  // 256 blocks of data and one of padding.
  bytes.resize(16384, 0x7F);
  EXPECT_EQ(Sha256(bytes), Sha256Portable(bytes));
}

TEST(Library, KeepsEachTimbreOnceWithEveryPlace) {
  Scratch scratch;
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(scratch.Path("lib.db"), Library::Mode::kWrite, error)) << error;
  const TimbreBytes piano = Timbre("Piano", 1), strings = Timbre("Strings", 2);
  // The same name with other bytes is another timbre.
  const TimbreBytes otherStrings = Timbre("Strings", 3);
  AddResult a, b;
  // The piano stands in slots 1 and 9: two places but one timbre, which is why two new timbres are
  // expected from three entries.
  Add(library, "/music/one.BNK", {InSlot(piano, 1), InSlot(strings, 2), InSlot(piano, 9)}, "one",
      &a);
  Add(library, "/music/two.syx",
      {TimbreAt{otherStrings, PlaceKind::kOffset, 4660}, TimbreAt{piano, PlaceKind::kOffset, 0}},
      "two", &b);
  EXPECT_EQ(a.newTimbres, 2);
  EXPECT_EQ(a.knownTimbres, 0) << "a timbre twice in one file is one timbre";
  bool same = false;
  int64_t inFile = 0;
  ASSERT_TRUE(library.SameFacts(Facts("/music/one.BNK", 3), same, inFile, error));
  EXPECT_TRUE(same);
  EXPECT_EQ(inFile, 2) << "the file's timbres, not its places";
  EXPECT_EQ(b.newTimbres, 1);
  EXPECT_EQ(b.knownTimbres, 1);
  LibraryCounts counts;
  ASSERT_TRUE(library.Counts(counts, error));
  // The three timbres are the piano and both Strings; the five places are three in one.BNK and two
  // in two.syx.
  EXPECT_EQ(counts.timbres, 3);
  EXPECT_EQ(counts.files, 2);
  EXPECT_EQ(counts.places, 5);

  const std::vector<LibraryRow> rows = Find(library, "");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Piano     ");
  // Slots 1 and 9 of one.BNK and offset 0 of two.syx. First() names the place added first.
  EXPECT_EQ(rows[0].places, 3);
  EXPECT_EQ(rows[0].First(), "/music/one.BNK, slot 1");
  EXPECT_EQ(rows[0].id, DigestHex(Sha256(piano), 8));
  EXPECT_EQ(rows[0].bytes, piano);
  EXPECT_EQ(rows[1].name, rows[2].name);
  EXPECT_NE(rows[1].id, rows[2].id);
  // The two Strings share a name, so their hashes decide which comes first. The row is picked by
  // its bytes, so the test does not depend on that order.
  const LibraryRow& fromSyx = rows[1].bytes == otherStrings ? rows[1] : rows[2];
  EXPECT_EQ(fromSyx.First(), "/music/two.syx, byte 4660");
}

TEST(Library, ReadsAChangedFileAgainAndKnowsAnUnchangedOne) {
  Scratch scratch;
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(scratch.Path("lib.db"), Library::Mode::kWrite, error)) << error;
  const TimbreBytes piano = Timbre("Piano", 1), organ = Timbre("Organ", 2),
                    bass = Timbre("Bass", 3);
  Add(library, "/m/a.BNK", {InSlot(piano, 1), InSlot(organ, 2)}, "first");
  Add(library, "/m/b.BNK", {InSlot(organ, 7)}, "other");

  bool same = false;
  int64_t timbres = 0;
  // Size 5 is the length of "first" and time 1 is Add's default, so path, size and time all agree
  // with what was stored.
  ASSERT_TRUE(library.SameFacts(Facts("/m/a.BNK", 5, 1), same, timbres, error));
  EXPECT_TRUE(same);
  EXPECT_EQ(timbres, 2);
  ASSERT_TRUE(library.SameFacts(Facts("/m/a.BNK", 5, 2), same, timbres, error));
  EXPECT_FALSE(same) << "another time: the contents decide";
  AddResult r;
  // The bass is passed on purpose with the old contents "first". The library must go by the
  // contents and leave this list alone, so the bass may not show up in the next search.
  Add(library, "/m/a.BNK", {InSlot(bass, 1)}, "first", &r, 2);
  EXPECT_TRUE(r.unchanged) << "the same contents are not read again";
  EXPECT_EQ(Names(Find(library, "")), (std::vector<std::string>{"Organ     ", "Piano     "}));

  // New contents: the old places go; the piano was only there, the organ is
  // still in b.BNK.
  Add(library, "/m/a.BNK", {InSlot(bass, 3)}, "second", &r, 3);
  EXPECT_FALSE(r.unchanged);
  EXPECT_EQ(r.newTimbres, 1);
  const std::vector<LibraryRow> rows = Find(library, "");
  // The piano's last place went with the old contents, so the timbre itself is gone; the organ
  // keeps its one place in b.BNK.
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Bass      ", "Organ     "}));
  EXPECT_EQ(rows[1].places, 1);
  EXPECT_EQ(rows[1].First(), "/m/b.BNK, slot 7");
  EXPECT_TRUE(Find(library, "a.bnk").size() == 1u) << "the organ no longer names a.BNK";
}

TEST(Library, SearchesNamesAndFileNamesWithoutCase) {
  Scratch scratch;
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(scratch.Path("lib.db"), Library::Mode::kWrite, error)) << error;
  Add(library, "/games/Monkey/INTRO.MID", {InSlot(Timbre("Harp", 1), 1)}, "1");
  // The two pianos differ in the case of their first letter. By plain byte values "E.Piano 2"
  // would sort before "e.piano 1", so the expected order shows that sorting ignores case.
  Add(library, "/games/keys/piano.bnk",
      {InSlot(Timbre("E.Piano 2", 2), 1), InSlot(Timbre("e.piano 1", 3), 2),
       InSlot(Timbre("Marimba", 4), 3)},
      "2");
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"PIANO", {"e.piano 1 ", "E.Piano 2 ", "Marimba   "}},  // Marimba by its file's name
      {"intro", {"Harp      "}},
      {"monkey", {}},  // a folder's name is not searched
      {"o 2", {"E.Piano 2 "}},
      {"arp", {"Harp      "}},
      {"%", {}},  // no pattern characters
      {"zzz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(Find(library, c.text)), c.names) << c.text;
  // Narrowing a search and widening it again gives what a fresh search gives.
  EXPECT_EQ(Find(library, "p").size(), 4u);
  // "p" finds four: Harp, both pianos, and Marimba through piano.bnk. "pi" drops Harp, and the
  // last "p" must bring it back, which fails if the search only filters the rows it already has.
  EXPECT_EQ(Find(library, "pi").size(), 3u);
  EXPECT_EQ(Find(library, "pia").size(), 3u);
  EXPECT_EQ(Find(library, "p").size(), 4u);
}

TEST(Library, RowsByRangeInAStableOrder) {
  Scratch scratch;
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(scratch.Path("lib.db"), Library::Mode::kWrite, error)) << error;
  std::vector<TimbreAt> found;
  // Each seed gives other bytes under the same name, so these are 50 separate timbres and only the
  // hash can order them.
  for (unsigned i = 0; i < 50; ++i) found.push_back(InSlot(Timbre("Same", i), i + 1));
  Add(library, "/m/same.BNK", found, "x");
  int64_t matches = 0;
  ASSERT_TRUE(library.Search("same", matches, error));
  ASSERT_EQ(matches, 50);
  std::vector<LibraryRow> all, part;
  ASSERT_TRUE(library.Rows(0, 50, all, error));
  ASSERT_TRUE(library.Rows(45, 10, part, error));
  ASSERT_EQ(part.size(), 5u) << "fewer at the end";
  for (size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i].id, all[45 + i].id);
  // The ids are the first hex digits of the hashes, and comparing hex text of equal length gives
  // the same order as comparing the bytes.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].id, all[i].id) << "ties by hash";
  ASSERT_TRUE(library.Rows(50, 10, part, error));
  EXPECT_TRUE(part.empty());
  // 49 + INT64_MAX does not fit in an int64_t, so the end of the range cannot be found by simply
  // adding start and count.
  ASSERT_TRUE(library.Rows(49, INT64_MAX, part, error));
  EXPECT_EQ(part.size(), 1u);
  // A negative start is accepted and still gives the two rows asked for; only their number is
  // checked here.
  ASSERT_TRUE(library.Rows(-5, 2, part, error));
  EXPECT_EQ(part.size(), 2u);
}

TEST(Library, ABrowserSeesWhatAnotherConnectionAdds) {
  Scratch scratch;
  const std::string file = scratch.Path("lib.db");
  Library writer, browser;
  std::string error;
  // The writer goes first because browse mode does not create a missing library.
  ASSERT_TRUE(writer.Open(file, Library::Mode::kWrite, error)) << error;
  Add(writer, "/m/a.BNK", {InSlot(Timbre("Harp", 1), 1)}, "a");
  ASSERT_TRUE(browser.Open(file, Library::Mode::kBrowse, error)) << error;
  EXPECT_EQ(Find(browser, "").size(), 1u);
  Add(writer, "/m/b.BNK", {InSlot(Timbre("Harpsichrd", 2), 1)}, "b");
  // The browser has already searched once, so names it remembers from then would miss Harpsichrd.
  // It stays open throughout and must notice the writer's change by itself.
  EXPECT_EQ(Find(browser, "harp").size(), 2u) << "the search reads the new names";
  int64_t files = 0, gone = 0;
  ASSERT_TRUE(writer.RemoveFiles("/m/a.BNK", files, gone, error)) << error;
  EXPECT_EQ(Names(Find(browser, "")), (std::vector<std::string>{"Harpsichrd"}));
}

TEST(Library, RemovesFilesAndFoldersWithWhatCameOnlyFromThem) {
  Scratch scratch;
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(scratch.Path("lib.db"), Library::Mode::kWrite, error)) << error;
  const TimbreBytes shared = Timbre("Shared", 1);
  Add(library, "/m/games/a.mid", {InSlot(shared, 1), InSlot(Timbre("OnlyA", 2), 2)}, "a");
  Add(library, "/m/games/sub/b.mid", {InSlot(Timbre("OnlyB", 3), 1)}, "b");
  Add(library, "/m/games2/c.BNK", {InSlot(shared, 4)}, "c");
  int64_t files = 0, gone = 0;
  // The path ends in a slash and stands for everything below it, subfolders included. A match on
  // the bare text "/m/games" would also take /m/games2.
  ASSERT_TRUE(library.RemoveFiles("/m/games/", files, gone, error)) << error;
  EXPECT_EQ(files, 2) << "the folder, not games2 beside it";
  // OnlyA and OnlyB go with their files. Shared loses its place in a.mid but stays, because
  // games2/c.BNK still holds it.
  EXPECT_EQ(gone, 2);
  const std::vector<LibraryRow> rows = Find(library, "");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].First(), "/m/games2/c.BNK, slot 4");
  EXPECT_TRUE(Find(library, "a.mid").empty()) << "no longer found by the file's name";
  // A path the library does not know is no error: the call succeeds and counts 0 files.
  ASSERT_TRUE(library.RemoveFiles("/m/nothing.BNK", files, gone, error));
  EXPECT_EQ(files, 0);
}

// Makes an SQLite file by running `sql` on it.
void MakeSqliteFile(const std::string& path, const std::string& sql) {
  // sqlite3_open creates a missing file and opens an existing one, so this helper can make a
  // foreign database as well as change a library already written.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(Library, RefusesAFileThatIsNoLibraryOfItsVersionAndLeavesItAsItIs) {
  Scratch scratch;
  {
    // The inner block destroys the Library, so its connection is gone before the version is
    // changed through another one.
    Library library;
    std::string error;
    ASSERT_TRUE(library.Open(scratch.Path("newer.db"), Library::Mode::kWrite, error)) << error;
    Add(library, "/m/a.BNK", {InSlot(Timbre("Harp", 1), 1)}, "a");
  }
  MakeSqliteFile(scratch.Path("newer.db"), "PRAGMA user_version = 2");
  MakeSqliteFile(scratch.Path("other.db"), "CREATE TABLE notes (text TEXT)");
  scratch.Write("text.db", Bytes(5000, 'x'));
  scratch.Write("empty.db", {});
  struct Case {
    const char* file;
    const char* says;
  };
  const Case cases[] = {
      {"newer.db", "a library of a newer version (2)"},
      {"other.db", "not a library (an SQLite file of another program)"},
      {"text.db", "not a library (not an SQLite file)"},
      {"empty.db", "an empty file, not a library"},
  };
  for (const Case& c : cases) {
    for (Library::Mode mode : {Library::Mode::kWrite, Library::Mode::kBrowse}) {
      // The bytes are read before each open, so every case and mode is compared with the file as
      // it stood just before. A refused open may not write even a header field.
      const Bytes before = scratch.Read(c.file);
      Library library;
      std::string error;
      EXPECT_FALSE(library.Open(scratch.Path(c.file), mode, error)) << c.file;
      EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
      EXPECT_EQ(scratch.Read(c.file), before) << c.file << " byte for byte";
      // SQLite keeps a "-wal" file beside a database in write-ahead mode; finding one here would
      // mean the refused file had been opened that way.
      EXPECT_FALSE(librarytest::fs::exists(scratch.Path(c.file) + "-wal")) << c.file;
    }
  }
}

TEST(Library, ReportsADamagedFileAndLeavesIt) {
  Scratch scratch;
  const std::string file = scratch.Path("lib.db");
  {
    Library library;
    std::string error;
    ASSERT_TRUE(library.Open(file, Library::Mode::kWrite, error)) << error;
    // 40 files of 64 timbres, each with its own seed, give 2560 different timbres, enough to push
    // the file past 40 pages of 4096 bytes.
    for (unsigned f = 0; f < 40; ++f) {
      std::vector<TimbreAt> found;
      for (unsigned s = 0; s < 64; ++s) found.push_back(InSlot(Timbre("T", f * 64 + s), s + 1));
      Add(library, "/m/" + std::to_string(f) + ".BNK", found, std::to_string(f));
    }
  }
  // A page in the middle of the file overwritten, as a failing disk would.
  Bytes bytes = scratch.Read("lib.db");
  // Makes sure that the overwritten range, bytes 81920 to 86015, lies well inside the file. The
  // start of the file stays intact, so SQLite still recognises it and the damage has to be found
  // by a check.
  ASSERT_GT(bytes.size(), 40u * 4096);
  for (size_t i = 20 * 4096; i < 20 * 4096 + 4096; ++i) bytes[i] = 0xA5;
  scratch.Write("lib.db", bytes);
  for (Library::Mode mode : {Library::Mode::kWrite, Library::Mode::kBrowse}) {
    Library library;
    std::string error;
    EXPECT_FALSE(library.Open(file, mode, error));
    EXPECT_NE(error.find("is damaged (SQLite's check: "), std::string::npos) << error;
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(scratch.Read("lib.db"), bytes);
  }
}

// The first libraries were made with a unique index of the hash alone; a
// timbre is found by its name and hash in them as in a library made today.
TEST(Library, ALibraryWithAnIndexOfTheHashAloneIsFilledAsAnyOther) {
  Scratch scratch;
  const std::string file = scratch.Path("first.db");
  // The application id and version 1 are what mark this hand-made file as a library; without them
  // Open would treat it as another program's database.
  MakeSqliteFile(file,
                 "PRAGMA application_id = " + std::to_string(kLibraryApplicationId) +
                     "; PRAGMA user_version = 1;"
                     "CREATE TABLE timbres (id INTEGER PRIMARY KEY, hash BLOB NOT NULL UNIQUE,"
                     " name TEXT NOT NULL, bytes BLOB NOT NULL, sort_key TEXT NOT NULL,"
                     " search TEXT NOT NULL);"
                     "CREATE INDEX timbres_order ON timbres (sort_key, hash, search);"
                     "CREATE TABLE files (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                     " name_lower TEXT NOT NULL, size INTEGER NOT NULL, mtime INTEGER NOT NULL,"
                     " hash BLOB NOT NULL);"
                     "CREATE TABLE places (id INTEGER PRIMARY KEY,"
                     " timbre INTEGER NOT NULL REFERENCES timbres (id),"
                     " file INTEGER NOT NULL REFERENCES files (id), kind INTEGER NOT NULL,"
                     " at INTEGER NOT NULL);"
                     "CREATE INDEX places_timbre ON places (timbre, id);"
                     "CREATE INDEX places_file ON places (file);");
  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(file, Library::Mode::kWrite, error)) << error;
  const TimbreBytes harp = Timbre("Harp", 1), bell = Timbre("Bell", 2);
  AddResult a, b;
  Add(library, "/m/a.BNK", {InSlot(harp, 1), InSlot(bell, 2)}, "a", &a);
  Add(library, "/m/b.BNK", {InSlot(bell, 5)}, "b", &b);
  EXPECT_EQ(a.newTimbres, 2);
  // The bell is already there from a.BNK, so b.BNK adds no timbre, only a second place. This shows
  // that the lookup before inserting works with the old index.
  EXPECT_EQ(b.newTimbres, 0);
  EXPECT_EQ(b.knownTimbres, 1);
  const std::vector<LibraryRow> rows = Find(library, "b.bnk");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].bytes, bell);
  EXPECT_EQ(rows[0].places, 2);
}

TEST(Library, BrowsingNeedsAFileAndMakesNone) {
  Scratch scratch;
  Library library;
  std::string error;
  EXPECT_FALSE(library.Open(scratch.Path("none.db"), Library::Mode::kBrowse, error));
  EXPECT_NE(error.find("no library there yet"), std::string::npos) << error;
  // SQLite creates a missing file by default, so the failed open must also leave nothing behind.
  EXPECT_FALSE(librarytest::fs::exists(scratch.Path("none.db")));
}

}  // namespace

// Directory search over the current directory: what DOS sees of host names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/dos/dos_names.h"
#include "tests/platform/pc_harness.h"

namespace {

// Checks which names of a real host folder a DOS search reports, and with which attribute. Search
// collects a whole FindFirst and FindNext sequence into Found values, whose equality and printing
// let complete lists be compared and shown by name and attribute. The tests fill a scratch folder,
// which serves as drive C:, and search it by pattern and attribute mask. Pattern matching is also
// checked by itself, without files.
struct Found {
  std::string name;
  uint8_t attr;
  bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.name << "/" << std::hex << int(f.attr);
}

// Repeats FindNext on the same record until a code other than 0 comes, which must be 18. A search
// that fails at once skips the loop, and its code goes to `firstResult`.
std::vector<Found> Search(const std::string& pattern, uint8_t attributes,
                          int* firstResult = nullptr) {
  std::vector<Found> found;
  pc::SearchRec rec;
  int result = pc::FindFirst(pattern, attributes, rec);
  if (firstResult) *firstResult = result;
  while (result == 0) {
    found.push_back({rec.name, rec.attr});
    EXPECT_EQ(rec.name[std::strlen(rec.name)], '\0');
    result = pc::FindNext(rec);
  }
  EXPECT_EQ(result, 18) << "the search ends with 'no more files'";
  return found;
}

TEST(DirectorySearch, ListsTheValidDosNamesUpperCased) {
  pctest::ScratchDir dir;
  for (const char* name : {"SONG.BNK", "song2.bnk", "Mixed.Bnk", "INITBANK.BNK", "X.BNK",
                           // not DOS names:
                           "Long name.bnk", "TOOLONGNAME.BNK", "a.b.bnk", ".BNK", "sp ace.bnk",
                           "caf\xc3\xa9.bnk", "plus+.bnk",
                           // another extension, or none:
                           "SONG.MTS", "SONG.BNKX", "SONG.BN", "BNK"})
    dir.Write(name, "x");
  std::filesystem::create_directory(dir.path() / "OLD.BNK");
  // The lower-case folder name must come back in upper case, as file names do.
  std::filesystem::create_directory(dir.path() / "older.bnk");
  // Two spellings of one name are one DOS file.
  dir.Write("dup.bnk", "x");
  dir.Write("DUP.BNK", "x");

  // A folder is a directory entry (10h), listed when the mask asks for them.
  const std::vector<Found> withDirs = Search("????????.BNK", 0x16);
  // The comparison covers order too: the entries are sorted by name. Plain files carry 20h and are
  // listed although the mask 16h lacks that bit.
  const std::vector<Found> expect = {
      {"DUP.BNK", 0x20},   {"INITBANK.BNK", 0x20}, {"MIXED.BNK", 0x20}, {"OLD.BNK", 0x10},
      {"OLDER.BNK", 0x10}, {"SONG.BNK", 0x20},     {"SONG2.BNK", 0x20}, {"X.BNK", 0x20}};
  EXPECT_EQ(withDirs, expect);

  // Without the directory bit in the mask, directories are left out.
  std::vector<Found> filesOnly;
  for (const Found& f : expect)
    if (!(f.attr & 0x10)) filesOnly.push_back(f);
  // 06h is the earlier mask 16h without 10h.
  EXPECT_EQ(Search("????????.BNK", 0x06), filesOnly);

  EXPECT_EQ(Search("????????.MTS", 0x16), (std::vector<Found>{{"SONG.MTS", 0x20}}));
}

TEST(DirectorySearch, FailsQuietlyWithNothingToList) {
  pctest::ScratchDir dir;
  int result = 0;
  EXPECT_TRUE(Search("????????.BNK", 0x16, &result).empty());
  EXPECT_EQ(result, 18);
  pc::SearchRec rec;
  EXPECT_EQ(pc::FindFirst("A:????????.BNK", 0x16, rec), 152) << "the floppy drive has no disk";
  EXPECT_EQ(pc::FindFirst("Q:????????.BNK", 0x16, rec), 3) << "no such drive";
  // A failed search leaves an empty name in the record, not one from an earlier search.
  EXPECT_EQ(rec.name[0], '\0');
  dir.Write("SONG.BNK", "x");
  EXPECT_EQ(Search("C:????????.BNK", 0x16).size(), 1u) << "C: is the current directory";
}

TEST(DosNames, PatternsMatchAsDosMatchesThem) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"????????.BNK", "SONG.BNK", true},
      {"????????.BNK", "ABCDEFGH.BNK", true},
      {"????????.BNK", "SONG.MTS", false},
      {"????????.BNK", "SONG", false},
      {"????????.", "SONG", true},
      {"*.*", "SONG.BNK", true},
      {"*.*", "SONG", true},
      {"S*.BNK", "SONG.BNK", true},
      {"S*.BNK", "TUNE.BNK", false},
      {"SONG.BNK", "SONG.BNK", true},
      {"song.bnk", "SONG.BNK", true},
      {"?.BNK", "SO.BNK", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::DosNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace

// The program's first start without a sound library: the disk's banks make
// it; a start that finds a file there leaves it as it is.
#include <gtest/gtest.h>

#include "library/library.h"
#include "tests/app/session_harness.h"

namespace {

using session::Outcome;
using session::Session;

const std::string kStartAndQuit = std::string(session::kPassNotice) + "key Q\nwait 200\nkey Y\n";

TEST(LibrarySession, TheFirstStartMakesTheLibraryOfTheDisksBanks) {
  Session s;
  s.UseShippedDisk();
  const std::string file = s.File("data/timbrist/library.db").string();
  const Outcome run = s.Run(kStartAndQuit, {"--library", file});
  ASSERT_EQ(run.code, 0) << run.Text() << run.errors;

  Library library;
  std::string error;
  ASSERT_TRUE(library.Open(file, Library::Mode::kBrowse, error)) << error;
  int64_t matches = 0;
  std::vector<LibraryRow> rows;
  ASSERT_TRUE(library.Search("starter.bnk", matches, error)) << error;
  EXPECT_EQ(matches, 64) << "every timbre of the shipped starter bank";
  ASSERT_TRUE(library.Search("GrandPiano", matches, error));
  ASSERT_TRUE(library.Rows(0, 1, rows, error));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].First(),
            session::fs::weakly_canonical(s.Disk() / "STARTER.BNK").string() + ", slot 1");
  library.Close();

  // Later starts find it and add nothing: a bank saved meanwhile stays out.
  s.WriteDiskFile("MORE.BNK", s.DiskFile("STARTER.BNK"));
  const std::string before = session::ReadAll(file);
  ASSERT_EQ(s.Run(kStartAndQuit, {"--library", file}).code, 0);
  EXPECT_EQ(session::ReadAll(file), before);
}

TEST(LibrarySession, AFileInTheWayIsLeftAsItIs) {
  Session s;
  s.UseShippedDisk();
  const std::string file = s.File("notes.db").string();
  std::ofstream(file) << "my notes";
  ASSERT_EQ(s.Run(kStartAndQuit, {"--library", file}).code, 0);
  EXPECT_EQ(session::ReadAll(file), "my notes");
  // A headless run without --library has none: nothing is made anywhere.
  ASSERT_EQ(s.Run(kStartAndQuit).code, 0);
}

}  // namespace

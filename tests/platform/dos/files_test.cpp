// Record files and their result codes, on the host's real file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "tests/platform/pc_harness.h"

namespace {

using pc::IoResult;
using pc::RecordFile;

// Checks the record file calls against real files in a scratch folder, which serves as drive C:. A
// file is assigned a name, opened with Reset for reading or Rewrite for writing, moved in whole
// records and closed. The steps report through one shared result code: a failure stays pending,
// and makes later file steps do nothing, until IoResult reads and clears it. That is why SetUp
// clears the code first, and why one IoResult after several steps is enough to judge them all.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::IoResult();  // a code left by another test
  }
  // The bytes count up from `first` and wrap after 255, so neighbouring bytes differ and misplaced
  // data shows in a comparison.
  std::vector<uint8_t> Records(int count, uint8_t first = 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * pc::kRecordBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
  }
  pctest::ScratchDir dir;
};

TEST_F(Files, WrittenRecordsReadBackWithTheirSize) {
  const auto out = Records(3, 7);
  RecordFile f;
  pc::Assign(f, "song.bnk");  // DOS names are upper case
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 3);
  pc::Close(f);
  // A single check covers the four steps above: the first failure would have kept its code and
  // stopped the rest.
  ASSERT_EQ(IoResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "SONG.BNK"));

  std::vector<uint8_t> in(out.size());
  // Close keeps the assigned name, so the same variable opens again without a new Assign.
  pc::Reset(f);
  EXPECT_EQ(pc::FileSize(f), 3);
  pc::BlockRead(f, in.data(), 3);
  pc::Close(f);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(in, out);
}

TEST_F(Files, SizeCountsWholeRecords) {
  // Two whole records and 5 bytes over: the size is 2, and a read of three records comes up short.
  dir.Write("PART.BNK", std::string(pc::kRecordBytes * 2 + 5, 'x'));
  RecordFile f;
  pc::Assign(f, "PART.BNK");
  pc::Reset(f);
  EXPECT_EQ(pc::FileSize(f), 2);
  std::vector<uint8_t> in(3 * pc::kRecordBytes);
  pc::BlockRead(f, in.data(), 3);  // the third record is cut short
  EXPECT_EQ(IoResult(), 100);
}

// Each failing step with the code it leaves.
TEST_F(Files, FailingStepsLeaveTheirResultCodes) {
  dir.Write("ONE.BNK", std::string(pc::kRecordBytes, 'x'));
  std::filesystem::create_directory(dir.path() / "OLD.BNK");
  std::vector<uint8_t> buffer(4 * pc::kRecordBytes);
  struct Case {
    const char* what;
    // The steps run on a fresh RecordFile and must leave exactly one code, that of the step named
    // in `what`.
    std::function<void(RecordFile&)> steps;
    uint16_t code;
  };
  const Case cases[] = {
      {"open a missing file", [](RecordFile& f) { pc::Assign(f, "NONE.BNK"), pc::Reset(f); }, 2},
      {"read past the end",
       [&](RecordFile& f) {
         pc::Assign(f, "ONE.BNK"), pc::Reset(f), pc::BlockRead(f, buffer.data(), 2);
       },
       100},
      {"read an empty file",
       [&](RecordFile& f) {
         // Rewrite leaves the new file readable, so the read fails for lack of data (100) and not
         // for the way the file was opened.
         pc::Assign(f, "EMPTY.BNK"), pc::Rewrite(f), pc::BlockRead(f, buffer.data(), 1);
       },
       100},
      {"open a directory", [](RecordFile& f) { pc::Assign(f, "OLD.BNK"), pc::Reset(f); }, 5},
      {"create over a directory", [](RecordFile& f) { pc::Assign(f, "old.bnk"), pc::Rewrite(f); },
       5},
      {"read a file never opened",
       [&](RecordFile& f) { pc::Assign(f, "ONE.BNK"), pc::BlockRead(f, buffer.data(), 1); }, 103},
      {"size of a file never opened",
       [](RecordFile& f) { pc::Assign(f, "ONE.BNK"), pc::FileSize(f); }, 103},
      {"close a file never opened", [](RecordFile& f) { pc::Assign(f, "ONE.BNK"), pc::Close(f); },
       103},
      {"close twice",
       [](RecordFile& f) { pc::Assign(f, "ONE.BNK"), pc::Reset(f), pc::Close(f), pc::Close(f); },
       103},
      {"write to a file opened for reading",
       [&](RecordFile& f) {
         // Reset opens for reading only, which is why the write is refused with 105 although the
         // file is open.
         pc::Assign(f, "ONE.BNK"), pc::Reset(f), pc::BlockWrite(f, buffer.data(), 1);
       },
       105},
      {"a floppy drive without a disk",
       [](RecordFile& f) { pc::Assign(f, "A:SONG.BNK"), pc::Reset(f); }, 152},
      {"a drive this PC does not have",
       [](RecordFile& f) { pc::Assign(f, "Q:SONG.BNK"), pc::Rewrite(f); }, 15},
      {"a name DOS forbids", [](RecordFile& f) { pc::Assign(f, "MY BANK.BNK"), pc::Rewrite(f); },
       3},
      {"a colon out of place", [](RecordFile& f) { pc::Assign(f, "AB:C.BNK"), pc::Reset(f); }, 3},
      {"a directory part", [](RecordFile& f) { pc::Assign(f, "SUB/X.BNK"), pc::Rewrite(f); }, 3},
      {"the folder above", [](RecordFile& f) { pc::Assign(f, "../X.BNK"), pc::Rewrite(f); }, 3},
      {"the folder above, DOS's way",
       [](RecordFile& f) { pc::Assign(f, "..\\X.BNK"), pc::Rewrite(f); }, 3},
      {"a host path", [](RecordFile& f) { pc::Assign(f, "/tmp/X.BNK"), pc::Reset(f); }, 3},
  };
  for (const Case& c : cases) {
    RecordFile f;
    c.steps(f);
    EXPECT_EQ(IoResult(), c.code) << c.what;
    EXPECT_EQ(IoResult(), 0) << c.what << ": reading the code clears it";
    // Closes what a case left open. This works only because the code was read above. For a file
    // that is not open the Close leaves 103, which the next line discards so that it cannot spill
    // into the next case.
    pc::Close(f);
    IoResult();
  }
}

TEST_F(Files, AccessDeniedByPermissions) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "permission bits deny nothing to root (see 'open a directory')";
  dir.Write("LOCKED.BNK", "x");
  ::chmod((dir.path() / "LOCKED.BNK").c_str(), 0);
  RecordFile f;
  pc::Assign(f, "LOCKED.BNK");
  pc::Reset(f);
  EXPECT_EQ(IoResult(), 5);
}

TEST_F(Files, AStepAfterAFailureDoesNothingUntilTheCodeIsRead) {
  RecordFile f;
  pc::Assign(f, "NONE.BNK");
  pc::Reset(f);
  RecordFile g;
  pc::Assign(g, "NEW.BNK");
  pc::Rewrite(g);  // skipped: the code 2 is still unread
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.BNK"));
  EXPECT_EQ(IoResult(), 2);
  // No second Assign is needed: the one above took effect although the code 2 was still pending.
  pc::Rewrite(g);
  pc::Close(g);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "NEW.BNK"));
}

// The disk fills up in the middle of a file: the PC's free-space limit, and a
// size limit of the host that lets the first record through and stops the
// second. The write fails with 101 and the file that was there stays.
TEST_F(Files, AFullDiskFailsTheWriteWith101AndKeepsTheOldFile) {
  const std::string old(5 * pc::kRecordBytes, 'o');
  dir.Write("SONG.BNK", old);
  const auto out = Records(4);
  RecordFile f;
  pc::Assign(f, "SONG.BNK");
  // Room for three records and one byte. The first write of two records fits and leaves one record
  // and a byte, so the second write of two fails.
  pc::TheMachine().diskFreeBytes = pc::kRecordBytes * 3 + 1;
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 2);
  // Each code is read at once and kept. Left pending, the 101 of the second write would make the
  // Close do nothing.
  const uint16_t first = IoResult();
  pc::BlockWrite(f, out.data(), 2);
  const uint16_t second = IoResult();
  pc::Close(f);
  const uint16_t closed = IoResult();
  const int64_t left = pc::TheMachine().diskFreeBytes;
  // The limit belongs to the shared machine, so it is lifted before the checks; the second half
  // then meets only the host's limit.
  pc::TheMachine().diskFreeBytes = -1;
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 101) << "the PC's free-space limit";
  EXPECT_EQ(closed, 0) << "the close of a short file succeeds, as on DOS";
  EXPECT_EQ(dir.Read("SONG.BNK"), old);
  // The figure equals the starting one: the two records written before the failure were given back
  // when the unfinished file was dropped.
  EXPECT_EQ(left, pc::kRecordBytes * 3 + 1) << "the dropped file's bytes are free again";

  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, SIG_IGN);  // as a run of the PC has it
  struct rlimit limit = old_limit;
  // One and a half records: the first record fits and the next write crosses the limit. Only the
  // soft limit is lowered, so the process may raise it again without privileges. Going past it
  // raises SIGXFSZ, which would end the test program if it were not ignored.
  limit.rlim_cur = pc::kRecordBytes + pc::kRecordBytes / 2;
  pc::Rewrite(f);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  pc::BlockWrite(f, out.data(), 1);
  const uint16_t limitedFirst = IoResult();
  pc::BlockWrite(f, out.data(), 2);
  const uint16_t limitedSecond = IoResult();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  pc::Close(f);
  EXPECT_EQ(limitedFirst, 0);
  EXPECT_EQ(limitedSecond, 101) << "the host's size limit";
  EXPECT_EQ(dir.Read("SONG.BNK"), old);

  // Nothing is left beside it, seen by DOS or not.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A file being rewritten replaces the old one when it is closed, not before.
TEST_F(Files, ARewrittenFileTakesThePlaceOfTheOldOneAtTheClose) {
  dir.Write("SONG.BNK", std::string(pc::kRecordBytes, 'o'));
  ::chmod((dir.path() / "SONG.BNK").c_str(), 0640);
  const auto out = Records(2);
  RecordFile f, reader;
  pc::Assign(f, "SONG.BNK");
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 2);
  // A second variable opens the same name while `f` is still being written, and must find the old
  // file's single record.
  pc::Assign(reader, "SONG.BNK");
  pc::Reset(reader);
  EXPECT_EQ(pc::FileSize(reader), 1) << "the old file, while the new one is written";
  pc::Close(reader);
  pc::Close(f);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("SONG.BNK"), std::string(out.begin(), out.end()));
  struct stat st {};
  ::stat((dir.path() / "SONG.BNK").c_str(), &st);
  // The file was given 0640 before the rewrite, and the new contents must not bring default
  // permissions with them.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions";
}

// Names on disk in any letter case are the same DOS file.
TEST_F(Files, LowerCaseNamesOnDiskAreTheSameFile) {
  dir.Write("initbank.bnk", std::string(pc::kRecordBytes, 'a'));
  RecordFile f;
  pc::Assign(f, "INITBANK.BNK");
  pc::Reset(f);
  EXPECT_EQ(pc::FileSize(f), 1);
  pc::Close(f);
  ASSERT_EQ(IoResult(), 0);

  // Saving under the DOS name rewrites the file that is there, not a second one.
  const auto out = Records(2);
  // The variable still holds the upper-case name, yet the write must go to the lower-case file on
  // the disk.
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 2);
  pc::Close(f);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("initbank.bnk").size(), 2u * pc::kRecordBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "INITBANK.BNK"));

  // With both spellings present, the upper-case one is DOS's.
  dir.Write("INITBANK.BNK", std::string(3 * pc::kRecordBytes, 'b'));
  // The name is looked up at each open, not once at Assign: the same variable now finds the other
  // file, with 3 records instead of 2.
  pc::Reset(f);
  EXPECT_EQ(pc::FileSize(f), 3);
  pc::Close(f);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(Files, DosCutsLongNamesAndTheCurrentDriveIsC) {
  const auto out = Records(1);
  RecordFile f;
  // The name part is cut from ten letters to eight and the extension from four to three. The drive
  // letter may be in lower case.
  pc::Assign(f, "c:ABCDEFGHIJ.BNKX");
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 1);
  pc::Close(f);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ABCDEFGH.BNK"));
}

// "SONG." is SONG: saved under it, found again under either spelling and listed.
TEST_F(Files, ANameEndingInADotIsTheNameWithoutIt) {
  const auto out = Records(1);
  RecordFile f;
  pc::Assign(f, "SONG.");
  pc::Rewrite(f);
  pc::BlockWrite(f, out.data(), 1);
  pc::Close(f);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "SONG"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "SONG."));
  // The second spelling combines both rules, the dropped dot and the ignored letter case.
  for (const char* name : {"SONG", "song."}) {
    RecordFile g;
    pc::Assign(g, name);
    pc::Reset(g);
    EXPECT_EQ(IoResult(), 0) << name;
    EXPECT_EQ(pc::FileSize(g), 1) << name;
    pc::Close(g);
  }
  pc::SearchRec rec;
  // The dot is dropped from the search pattern as well, and the name comes back without it.
  ASSERT_EQ(pc::FindFirst("SONG.", 0x06, rec), 0);
  EXPECT_STREQ(rec.name, "SONG");
}

TEST_F(Files, ARunClosesTheFilesItLeftOpen) {
  dir.Write("ONE.BNK", std::string(pc::kRecordBytes, 'x'));
  dir.Write("TWO.BNK", std::string(pc::kRecordBytes, 'y'));
  int handle = -1;
  pctest::RunHeadless("", [&] {
    // Static, so that both variables still exist after the lambda has returned, when the end of
    // the run closes their files.
    static RecordFile f, g;
    pc::Assign(f, "ONE.BNK");
    pc::Reset(f);
    // Kept as a plain number, so that the descriptor can be probed after the run.
    handle = f.handle;
    pc::Assign(g, "TWO.BNK");
    // Only a Close puts a rewritten file in the old one's place. The run's end closes the
    // descriptor but drops the two new records.
    pc::Rewrite(g);  // never closed: the old file stays
    pc::BlockWrite(g, Records(2).data(), 2);
  });
  ASSERT_GE(handle, 0);
  // fcntl gives -1 for a descriptor that is no longer open.
  EXPECT_EQ(::fcntl(handle, F_GETFD), -1) << "the descriptor was closed at the end of the run";
  EXPECT_EQ(dir.Read("TWO.BNK"), std::string(pc::kRecordBytes, 'y'));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / ".TWO.BNK.new"));
}

// --disk: drive C: is that folder, whatever the current directory.
TEST_F(Files, TheDiskIsTheFolderOfTheOption) {
  std::filesystem::create_directory(dir.path() / "disk");
  dir.Write("disk/song.bnk", "");
  // A decoy in the current directory: it must neither be listed nor be found by the Reset below.
  dir.Write("HERE.BNK", "");
  std::vector<std::string> names;
  uint16_t codes = 0;
  pctest::RunHeadless("",
                      [&] {
                        pc::SearchRec rec;
                        for (int r = pc::FindFirst("????????.BNK", 0x16, rec); r == 0;
                             r = pc::FindNext(rec))
                          names.push_back(rec.name);
                        RecordFile f;
                        pc::Assign(f, "NEW.BNK");
                        pc::Rewrite(f);
                        pc::Close(f);
                        pc::Assign(f, "HERE.BNK");
                        pc::Reset(f);
                        // One read judges all the steps. A failure around NEW.BNK would have kept
                        // its own code and skipped the later Reset, so the 2 means that only
                        // HERE.BNK was missing.
                        codes = IoResult();
                      },
                      {"--disk", (dir.path() / "disk").string()});
  // The list was taken before NEW.BNK was created, so it holds only the file put there at the
  // start, in upper case.
  EXPECT_EQ(names, std::vector<std::string>{"SONG.BNK"});
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "disk" / "NEW.BNK"));
  EXPECT_EQ(codes, 2) << "the current directory is not the disk";
}

}  // namespace

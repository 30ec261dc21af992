// Result codes and their messages, the existence test, and whole files read
// and written step by step.
#include "files/disk_errors.h"

#include <gtest/gtest.h>

#include "files/file_records.h"
#include "platform/pc.h"
#include "tests/files/files_harness.h"

namespace {

using filestest::Beeps;
using filestest::Disk;
using filestest::MessageLineShows;
using filestest::MessageLineText;
using filestest::RunOnDisk;

TEST(DiskErrors, EachCodeHasItsMessage) {
  struct Case {
    uint16_t code;
    const char* message;
  };
  // The first eleven codes have a text of their own, with 103, 104 and 105 sharing one. A code
  // without one gives the general message, its number right-aligned in four columns: 3 gets three
  // spaces before it, 1234 fills the field.
  const Case cases[] = {
      {2, "FILE DOES NOT EXIST !"},
      {5, "FILE ACCESS DENIED !"},
      {100, "DISK READ ERROR !"},
      {101, "DISK WRITE ERROR ! ( Disk Full ?)"},
      {103, "FILE NOT OPEN"},
      {104, "FILE NOT OPEN"},
      {105, "FILE NOT OPEN"},
      {150, "DISK IS WRITE-PROTECTED !"},
      {151, "UNKNOWN UNIT !"},
      {152, "DRIVE NOT READY !"},
      {156, "DISK SEEK ERROR !"},
      {106, "DISK I/O ERROR NUMBER : 106"},
      {3, "DISK I/O ERROR NUMBER :   3"},
      {18, "DISK I/O ERROR NUMBER :  18"},
      {1234, "DISK I/O ERROR NUMBER :1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiskErrorMessage(c.code), c.message) << c.code;
}

TEST(DiskErrors, TheCheckReadsTheCodeSetsTheFlagAndReportsAFailure) {
  Disk disk;
  disk.Write("ONE.BNK", std::vector<uint8_t>(128));
  uint16_t code = 0;
  uint8_t flag = 0, flagAfterGood = 1;
  std::string shown;
  const auto run = RunOnDisk(disk, "", [&] {
    pc::RecordFile f;
    pc::Assign(f, "Q:ONE.BNK");
    pc::Reset(f);  // a drive this PC does not have: 15
    CheckDiskError();
    code = filesState.DiskErrorCode;
    flag = filesState.DiskErrorFlag;
    shown = MessageLineText();
    pc::Assign(f, "ONE.BNK");
    pc::Reset(f);
    // The good open leaves the result code 0, and this check has to bring the flag back from 1 to
    // 0 without a second report.
    CheckDiskError();
    flagAfterGood = filesState.DiskErrorFlag;
    pc::Close(f);
    // Reading the result takes the close's code away, so none stays pending.
    pc::IoResult();
  });
  EXPECT_EQ(code, 15);
  EXPECT_EQ(flag, 1);
  // 27 characters is the message's whole length, number field included; the rest of the line is
  // not compared.
  EXPECT_EQ(shown.substr(0, 27), "DISK I/O ERROR NUMBER :  15");
  EXPECT_EQ(flagAfterGood, 0);
  EXPECT_EQ(Beeps(run), 1u) << "only the failure is reported";
}

TEST(DiskErrors, FileExistsOnlyForAFileThatOpens) {
  Disk disk;
  disk.Write("SONG.BNK", {1, 2, 3});
  // A directory has a name that can be found, yet it does not open as a file, so FileExists must
  // answer false.
  std::filesystem::create_directory(disk.path() / "OLD.BNK");
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"SONG.BNK", true}, {"song.bnk", true},    {"NONE.BNK", false},
      {"OLD.BNK", false}, {"A:SONG.BNK", false}, {"../SONG.BNK", false},
  };
  std::vector<bool> seen;
  uint8_t flagAfter = 0;
  uint16_t codeAfter = 1;
  const auto run = RunOnDisk(disk, "", [&] {
    // The flag is set as if an earlier step had failed; the lookups must leave it for whoever
    // reads it next.
    filesState.DiskErrorFlag = 1;
    for (const Case& c : cases) seen.push_back(FileExists(c.name));
    flagAfter = filesState.DiskErrorFlag;
    // Four of the six lookups fail, the last one included, so a code left pending would show here.
    codeAfter = pc::IoResult();
  });
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(seen[i], cases[i].exists) << cases[i].name;
  EXPECT_EQ(flagAfter, 1) << "the flag is not touched";
  EXPECT_EQ(codeAfter, 0) << "failures are cleared";
  EXPECT_EQ(Beeps(run), 0u) << "and not reported";
}

// A missing file: each later step fails too and is reported in turn.
TEST(FileRecords, AMissingFileReportsEveryStep) {
  Disk disk;
  uint8_t flag = 0;
  bool lastShown = false;
  const auto run = RunOnDisk(disk, "", [&] {
    // ReadFileWhole goes on after the failed open. The two steps behind it then work on a file
    // that is not open, which is why the line ends with that message.
    ReadFileWhole("NONE.BNK");
    flag = filesState.DiskErrorFlag;
    lastShown = MessageLineShows("FILE NOT OPEN");
  });
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(lastShown);
  // Each report sounds two beeps, so entries 0, 2 and 4 start the three reports, and the
  // difference below runs from the first report's start to the second's.
  const std::vector<long> beeps = run.Times("beep");
  ASSERT_EQ(beeps.size(), 6u) << "three reports";
  EXPECT_EQ(beeps[2] - beeps[0], 2090) << "each held two seconds";
}

TEST(FileRecords, AFileLongerThanTheBufferIsRefusedBeforeAnythingIsRead) {
  Disk disk;
  // The buffer takes 144 records of 128 bytes, 18432 in all. This file is one record over, with
  // 18560 bytes. The next has 18559, but its last 127 bytes make no whole record and do not count,
  // so it fits.
  disk.Write("BIG.BNK", std::vector<uint8_t>(145 * 128, 0x22));
  disk.Write("FULL.BNK", std::vector<uint8_t>(144 * 128 + 127, 0x33));  // 144 whole records
  uint8_t bigFlag = 0, fullFlag = 1;
  bool bigShown = false, untouched = false, fullRead = false;
  const auto run = RunOnDisk(disk, "", [&] {
    // The buffer is marked first, so that even one record read before the refusal would show.
    FillFileBuffer(0x7F);
    ReadFileWhole("BIG.BNK");
    bigFlag = filesState.DiskErrorFlag;
    bigShown = MessageLineShows("FILE TOO LONG !");
    untouched = std::all_of(std::begin(modelState.FileBuffer), std::end(modelState.FileBuffer),
                            [](uint8_t b) { return b == 0x7F; });
    ReadFileWhole("FULL.BNK");
    fullFlag = filesState.DiskErrorFlag;
    fullRead = std::all_of(std::begin(modelState.FileBuffer), std::end(modelState.FileBuffer),
                           [](uint8_t b) { return b == 0x33; });
  });
  EXPECT_EQ(bigFlag, 1);
  EXPECT_TRUE(bigShown);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(fullFlag, 0);
  EXPECT_TRUE(fullRead);
  EXPECT_EQ(Beeps(run), 1u);
}

TEST(FileRecords, AfterAFailedReadTheNextGoodReadSucceeds) {
  Disk disk;
  disk.Write("GOOD.BNK", std::vector<uint8_t>(3 * 128, 0x44));
  uint8_t flag = 1;
  bool read = false;
  RunOnDisk(disk, "", [&] {
    // This call ends with the flag at 1; the next one must not inherit that, nor a pending result
    // code.
    ReadFileWhole("NONE.BNK");
    ReadFileWhole("GOOD.BNK");
    flag = filesState.DiskErrorFlag;
    read = modelState.FileBuffer[0] == 0x44 && modelState.FileBuffer[3 * 128 - 1] == 0x44;
  });
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(read);
}

// The disk fills up half way through the save: the error is reported and the
// old file is byte for byte what it was.
TEST(FileRecords, ASaveOnAFullDiskKeepsTheOldFile) {
  Disk disk;
  const std::vector<uint8_t> old(128 * 128, 0x55);
  disk.Write("SONG.BNK", old);
  uint8_t flag = 0;
  bool shown = false;
  const auto run = RunOnDisk(disk, "", [&] {
    // The save needs 128 records, 16384 bytes, and there is room for 100 of them, 12800 bytes, so
    // it fails only after it has begun writing.
    pc::TheMachine().diskFreeBytes = 100 * 128;
    FillFileBuffer(0x66);
    WriteFileRecords("SONG.BNK", 128);
    flag = filesState.DiskErrorFlag;
    shown = MessageLineShows("DISK WRITE ERROR ! ( Disk Full ?)");
  });
  EXPECT_EQ(flag, 1) << "the close after the failed write succeeds; the save has still failed";
  EXPECT_TRUE(shown);
  EXPECT_EQ(Beeps(run), 1u);
  EXPECT_EQ(disk.Read("SONG.BNK"), old);
  // The list of names shows that the broken-off save leaves no partial file beside the old one.
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"SONG.BNK"});
}

TEST(FileRecords, AFailedCreateWritesNothing) {
  Disk disk;
  // A directory of that name makes the create fail. Unlike ReadFileWhole, which reports three
  // times for a missing file, the write stops at its first failure.
  std::filesystem::create_directory(disk.path() / "OLD.BNK");
  uint8_t flag = 0;
  const auto run = RunOnDisk(disk, "", [&] {
    WriteFileRecords("OLD.BNK", 128);
    flag = filesState.DiskErrorFlag;
  });
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Beeps(run), 1u) << "the create's message alone";
  EXPECT_TRUE(std::filesystem::is_directory(disk.path() / "OLD.BNK"));
}

}  // namespace

// What drive C: is made of when the disk folder holds more than files: FIFOs,
// device links, folders, links out of the folder, and whatever stands at the
// name of a rewrite's new file. Everything is planted in scratch folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/platform/pc_harness.h"

namespace {

namespace fs = std::filesystem;
using pc::IoResult;
using pc::RecordFile;

// What an entry is, as the host sees it, to show that nothing was changed.
std::string Shape(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISREG(st.st_mode)) return "file of " + std::to_string(st.st_size);
  return "other";
}

std::vector<std::string> Listed(const std::string& pattern) {
  std::vector<std::string> names;
  pc::SearchRec rec;
  for (int found = pc::FindFirst(pattern, 0x16, rec); found == 0; found = pc::FindNext(rec))
    names.push_back(rec.name);
  return names;
}

class HostileEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    IoResult();
    std::string templ = (fs::temp_directory_path() / "timbrist-outside-XXXXXX").string();
    outside_ = ::mkdtemp(templ.data());
    std::ofstream(outside_ / "SECRET.BNK") << std::string(256, 's');
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(outside_, ignored);
  }
  fs::path Disk(const std::string& name) const { return disk.path() / name; }

  pctest::ScratchDir disk;
  fs::path outside_;
};

// Only regular files of the folder are files: anything else is refused with
// "access denied" by a read and by a rewrite, without waiting on a FIFO and
// without changing the entry or what a link leads to; the listing leaves
// them out, but for the folder, which it lists as a directory entry. A link
// to a file of the folder stands for that file.
TEST_F(HostileEntries, OnlyRegularFilesOfTheFolderAreFiles) {
  disk.Write("REAL.BNK", std::string(256, 'r'));
  ASSERT_EQ(::mkfifo(Disk("PIPE.BNK").c_str(), 0644), 0);
  fs::create_directory(Disk("DIR.BNK"));
  fs::create_directory(Disk("sub"));
  disk.Write("sub/INNER.BNK", std::string(128, 'i'));
  fs::create_symlink("/dev/zero", Disk("ZERO.BNK"));
  fs::create_symlink("/dev/null", Disk("NULL.BNK"));
  fs::create_symlink(outside_ / "SECRET.BNK", Disk("AWAY.BNK"));
  fs::create_symlink("../" + outside_.filename().string() + "/SECRET.BNK", Disk("UP.BNK"));
  fs::create_symlink(Disk("NOWHERE.BNK"), Disk("GONE.BNK"));
  fs::create_symlink(Disk("sub/INNER.BNK"), Disk("DEEP.BNK"));
  fs::create_symlink(Disk("DIR.BNK"), Disk("TODIR.BNK"));
  fs::create_symlink("PIPE.BNK", Disk("TOPIPE.BNK"));

  const char* const refused[] = {"PIPE.BNK", "DIR.BNK",  "ZERO.BNK", "NULL.BNK",  "AWAY.BNK",
                                 "UP.BNK",   "GONE.BNK", "DEEP.BNK", "TODIR.BNK", "TOPIPE.BNK"};
  std::vector<uint8_t> buffer(2 * pc::kRecordBytes, 0xAA);
  for (const char* name : refused) {
    const std::string before = Shape(Disk(name));
    RecordFile f;
    pc::Assign(f, name);
    pc::Reset(f);
    EXPECT_EQ(IoResult(), 5) << name << " read";
    EXPECT_EQ(f.handle, -1) << name;
    pc::Rewrite(f);
    EXPECT_EQ(IoResult(), 5) << name << " rewritten";
    pc::BlockWrite(f, buffer.data(), 2);
    pc::Close(f);
    IoResult();
    EXPECT_EQ(Shape(Disk(name)), before) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(Disk(std::string(".") + name + ".new")))) << name;
  }
  EXPECT_EQ(Shape(outside_ / "SECRET.BNK"), "file of 256");
  EXPECT_EQ(Shape("/dev/null"), "other") << "still the system's device";

  // A link in the folder to a file of the folder, absolute or relative.
  fs::create_symlink(Disk("REAL.BNK"), Disk("ALIAS.BNK"));
  fs::create_symlink("REAL.BNK", Disk("SAME.BNK"));
  EXPECT_EQ(Listed("????????.BNK"),
            (std::vector<std::string>{"ALIAS.BNK", "DIR.BNK", "REAL.BNK", "SAME.BNK"}));
  for (const char* name : {"ALIAS.BNK", "SAME.BNK"}) {
    disk.Write("REAL.BNK", std::string(256, 'r'));
    const std::string link = Shape(Disk(name));
    RecordFile f;
    pc::Assign(f, name);
    pc::Reset(f);
    EXPECT_EQ(pc::FileSize(f), 2) << name;
    pc::BlockRead(f, buffer.data(), 1);
    EXPECT_EQ(buffer[0], 'r') << name;
    pc::Rewrite(f);
    const std::vector<uint8_t> out(3 * pc::kRecordBytes, uint8_t(name[0]));
    pc::BlockWrite(f, out.data(), 3);
    pc::Close(f);
    EXPECT_EQ(IoResult(), 0) << name;
    EXPECT_EQ(Shape(Disk(name)), link) << name << ": the link stays";
    EXPECT_EQ(disk.Read("REAL.BNK"), std::string(out.size(), name[0])) << name;
  }
}

// The rewrite's new file is made afresh: a link, a folder or a FIFO planted at
// its name refuses the rewrite and is neither followed nor changed; a
// leftover of a killed run is removed and the save goes ahead; a new file that
// another run is still writing (it holds the lock) is left alone.
TEST_F(HostileEntries, TheNewFileOfARewriteIsNeverOneThatWasThere) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;  // at the new file's name
    uint16_t code;
    bool planted_stays;
  };
  int held = -1;
  const fs::path secret = outside_ / "SECRET.BNK";
  const Case cases[] = {
      {"a link out of the folder", [&](const fs::path& p) { fs::create_symlink(secret, p); }, 5,
       true},
      {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, 5,
       true},
      {"a dangling link", [&](const fs::path& p) { fs::create_symlink(outside_ / "MADE.BNK", p); },
       5, true},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, 5, true},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 5, true},
      {"a leftover of a killed run",
       [](const fs::path& p) { std::ofstream(p) << std::string(4000, 'k'); }, 0, false},
      {"an empty leftover", [](const fs::path& p) { std::ofstream{p}; }, 0, false},
      {"another run's save in progress",
       [&](const fs::path& p) {
         std::ofstream(p) << "busy";
         held = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_EQ(::flock(held, LOCK_EX), 0);
       },
       5, true},
  };
  for (const Case& c : cases) {
    disk.Write("SONG.BNK", std::string(128, 'o'));
    const fs::path newFile = Disk(".SONG.BNK.new");
    c.plant(newFile);
    const std::string planted = Shape(newFile);
    RecordFile f;
    pc::Assign(f, "SONG.BNK");
    pc::Rewrite(f);
    const std::vector<uint8_t> out(2 * pc::kRecordBytes, 'n');
    pc::BlockWrite(f, out.data(), 2);
    pc::Close(f);
    EXPECT_EQ(IoResult(), c.code) << c.what;
    EXPECT_EQ(disk.Read("SONG.BNK"), c.code ? std::string(128, 'o') : std::string(256, 'n'))
        << c.what;
    EXPECT_EQ(Shape(newFile), c.planted_stays ? planted : "missing") << c.what;
    EXPECT_EQ(Shape(secret), "file of 256") << c.what;
    EXPECT_FALSE(fs::exists(outside_ / "MADE.BNK")) << c.what;
    if (held >= 0) ::close(held), held = -1;
    std::error_code ignored;
    fs::remove_all(newFile, ignored);
  }
}

// A run starts by removing the new files that killed runs left behind, and
// only those: not a link, not a name that is no DOS name with an extension
// (NAME.EXT), not one that a running save holds.
TEST_F(HostileEntries, ARunRemovesTheLeftoversOfKilledRuns) {
  disk.Write(".SONG.BNK.new", "killed");
  disk.Write(".song2.mts.new", "killed");
  disk.Write(".notes about.txt.new", "mine");
  disk.Write(".profile.new", "mine");
  disk.Write(".SONG.BNK.keep", "mine");
  disk.Write(".HELD.BNK.new", "saving");
  fs::create_symlink(outside_ / "SECRET.BNK", Disk(".LINK.BNK.new"));
  const int held = ::open(Disk(".HELD.BNK.new").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto run = pctest::RunHeadless("", [] {});
  ::close(held);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Shape(Disk(".SONG.BNK.new")), "missing");
  EXPECT_EQ(Shape(Disk(".song2.mts.new")), "missing");
  EXPECT_EQ(disk.Read(".notes about.txt.new"), "mine");
  EXPECT_EQ(disk.Read(".profile.new"), "mine");
  EXPECT_EQ(disk.Read(".SONG.BNK.keep"), "mine");
  EXPECT_EQ(disk.Read(".HELD.BNK.new"), "saving");
  EXPECT_EQ(Shape(Disk(".LINK.BNK.new")), "link to " + (outside_ / "SECRET.BNK").string());
  EXPECT_EQ(Shape(outside_ / "SECRET.BNK"), "file of 256");
}

}  // namespace

// The program on a disk folder that holds more than files: a FIFO, device
// links and a link out of the folder named as banks. Planted in the session's
// own scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/app/session_harness.h"

namespace {

namespace fs = std::filesystem;
using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

// Loading a name that is no file of drive C: is told as for a missing file;
// nothing hangs, the entries stay as they were, and the listing shows bank
// files only.
TEST(HostileDisk, LoadingWhatIsNoFileChangesNothing) {
  Session s;
  s.UseShippedDisk();
  s.WriteDiskFile("OUTSIDE.TXT", "");
  ASSERT_EQ(::mkfifo((s.Disk() / "X.BNK").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", s.Disk() / "ZERO.BNK");
  fs::create_symlink("/dev/null", s.Disk() / "NULL.BNK");
  fs::create_symlink(s.File("AWAY.BNK"), s.Disk() / "AWAY.BNK");
  std::ofstream(s.File("AWAY.BNK"), std::ios::binary) << s.DiskFile("INITBANK.BNK");
  fs::create_directory(s.Disk() / "DIR.BNK");
  const char* const names[] = {"X", "ZERO", "NULL", "AWAY", "DIR"};
  std::string script = std::string(kPassNotice) +
                       "key I\nwait 3000\nkey T\nwait 1000\nkey L\nwait 300\nkey D\nwait 500\n"
                       "screenshot listing\n";
  for (const char* name : names)
    script += std::string("key L\nwait 200\ntype ") + name + "\nkey Enter\nwait 500\nscreenshot " +
              name + "\nwait 2500\n";
  script += "key Esc\nwait 500\nscreenshot after\nkey Esc\nwait 500\nkey Q\nwait 200\nkey Y\n";
  const Outcome run = s.Run(script, {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.Text();
  const Screen listing(s.File("listing.png"));
  EXPECT_EQ(listing.TextAt(39, 3, 38), "INITBANK  STARTER" + std::string(21, ' '));
  EXPECT_EQ(listing.TextAt(39, 4, 38), std::string(38, ' '));
  for (const char* name : names)
    EXPECT_EQ(Screen(s.File(std::string(name) + ".png")).MessageLine(),
              std::string(name) + ".BNK Does Not Exist !");
  EXPECT_EQ(Screen(s.File("after.png")).MessageLine(), "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>");
  EXPECT_TRUE(fs::is_fifo(s.Disk() / "X.BNK"));
  EXPECT_EQ(fs::read_symlink(s.Disk() / "ZERO.BNK"), "/dev/zero");
}

// A link planted at the name of a save's new file (.EVIL.BNK.new, leading
// out of the disk folder): the save says access denied, nothing is written
// through the link, and no file of the name appears. A leftover of a killed
// run at that name is removed when the program starts, and the save is made.
TEST(HostileDisk, ASaveNeverWritesThroughALinkAtItsNewFile) {
  struct Case {
    bool planted_link;
    const char* message;
  };
  for (const Case c :
       {Case{true, "FILE ACCESS DENIED !"}, Case{false, "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>"}}) {
    Session s;
    s.UseShippedDisk();
    std::ofstream(s.File("outside.txt")) << "mine";
    if (c.planted_link)
      fs::create_symlink(s.File("outside.txt"), s.Disk() / ".EVIL.BNK.new");
    else
      s.WriteDiskFile(".EVIL.BNK.new", "left by a killed run");
    const Outcome run =
        s.Run(std::string(kPassNotice) +
                  "key I\nwait 3000\nkey T\nwait 1000\nkey L\nwait 300\nkey L\nwait 200\n"
                  "type STARTER\nkey Enter\nwait 1500\nkey S\nwait 300\nkey S\nwait 200\n"
                  "type EVIL\nkey Enter\nwait 700\nscreenshot saved\nwait 3000\nkey Esc\n"
                  "wait 500\nkey Q\nwait 200\nkey Y\n",
              {"--module", "sim"});
    SCOPED_TRACE(c.planted_link ? "a planted link" : "a leftover");
    ASSERT_EQ(run.code, 0) << run.Text();
    EXPECT_EQ(Screen(s.File("saved.png")).MessageLine(), c.message);
    EXPECT_EQ(session::ReadAll(s.File("outside.txt")), "mine");
    if (c.planted_link) {
      EXPECT_FALSE(s.HasDiskFile("EVIL.BNK"));
      EXPECT_TRUE(fs::is_symlink(s.Disk() / ".EVIL.BNK.new"));
    } else {
      EXPECT_EQ(s.DiskFile("EVIL.BNK"), s.DiskFile("STARTER.BNK"));
      EXPECT_FALSE(fs::exists(s.Disk() / ".EVIL.BNK.new"));
    }
  }
}

}  // namespace

// A read-only bank (no write permission at all) is not saved over, whoever
// runs the program: root too, whom the system lets write anything.
TEST(HostileDisk, ASaveOverAReadOnlyFileIsDeniedEvenToRoot) {
  Session s;
  s.UseShippedDisk();
  s.WriteDiskFile("KEEP.BNK", s.DiskFile("INITBANK.BNK"));
  fs::permissions(s.Disk() / "KEEP.BNK", fs::perms::owner_read | fs::perms::group_read);
  const Outcome run =
      s.Run(std::string(kPassNotice) +
                "key I\nwait 3000\nkey T\nwait 1000\nkey L\nwait 300\nkey L\nwait 200\n"
                "type STARTER\nkey Enter\nwait 1500\nkey S\nwait 300\nkey S\nwait 200\n"
                "type KEEP\nkey Enter\nwait 700\nscreenshot asked\nkey Y\nwait 700\n"
                "screenshot saved\nwait 3000\nkey Esc\nwait 500\nkey Q\nwait 200\nkey Y\n",
            {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.Text();
  EXPECT_EQ(Screen(s.File("saved.png")).MessageLine(), "FILE ACCESS DENIED !")
      << Screen(s.File("asked.png")).MessageLine();
  EXPECT_TRUE(s.DiskFile("KEEP.BNK") == s.DiskFile("INITBANK.BNK")) << "the old bank stays";
}

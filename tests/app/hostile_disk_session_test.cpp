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
// nothing hangs, the entries stay as they were, and the listing shows the
// bank files and the folder (as DOS lists a directory), nothing else.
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
  EXPECT_EQ(listing.TextAt(39, 3, 38), "DIR       INITBANK  STARTER" + std::string(11, ' '));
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

// A folder named as a bank is listed as DOS lists a directory (OLD.BNK as
// OLD), and neither loaded nor written over: the load says it does not
// exist, the save is denied, at once, and the folder stays as it was. In the
// name entry a ninth character of the name beeps; with a drive in front, the
// eleventh character is ignored without a beep.
TEST(HostileDisk, AFolderIsListedButNeitherLoadedNorSaved) {
  Session s;
  s.UseShippedDisk();
  fs::create_directory(s.Disk() / "OLD.BNK");
  const Outcome run =
      s.Run(std::string(kPassNotice) +
                "key I\nwait 3000\nkey T\nwait 1000\nkey L\nwait 300\nkey L\nwait 200\n"
                "type STARTER\nkey Enter\nwait 1500\nkey L\nwait 300\nkey D\nwait 500\n"
                "screenshot listing\nkey L\nwait 200\ntype OLD\nkey Enter\nwait 500\n"
                "screenshot load\nwait 2500\nkey Esc\nwait 500\nkey S\nwait 300\nkey S\nwait 200\n"
                "type OLD\nkey Enter\nwait 700\nscreenshot save\nwait 3000\n"
                // The name entry: a drive and ten, then eight and a ninth.
                "key L\nwait 300\nkey L\nwait 200\nscreenshot drive-begin\ntype c:abcdefghij\n"
                "wait 300\nscreenshot drive\nkey Esc\nwait 300\nkey L\nwait 200\n"
                "screenshot ninth-begin\ntype abcdefghi\nwait 300\nscreenshot ninth\nkey Esc\n"
                "wait 300\nkey Esc\nwait 500\nkey Esc\nwait 500\nkey Q\nwait 200\nkey Y\n",
            {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.Text();
  EXPECT_EQ(Screen(s.File("listing.png")).TextAt(39, 3, 38),
            "INITBANK  OLD       STARTER" + std::string(11, ' '));
  EXPECT_EQ(Screen(s.File("load.png")).MessageLine(), "OLD.BNK Does Not Exist !");
  EXPECT_EQ(Screen(s.File("save.png")).MessageLine(), "FILE ACCESS DENIED !");
  EXPECT_TRUE(fs::is_directory(s.Disk() / "OLD.BNK"));
  EXPECT_TRUE(fs::is_empty(s.Disk() / "OLD.BNK"));
  EXPECT_EQ(Screen(s.File("drive.png")).TextAt(66, 22, 11), "C:ABCDEFGH ");
  EXPECT_EQ(Screen(s.File("ninth.png")).TextAt(66, 22, 9), "ABCDEFGH ");
  // The beeps between two screenshots.
  const auto beepsBetween = [&](const std::string& from, const std::string& to) {
    uint64_t begin = 0, end = 0;
    for (const std::string& line : run.log) {
      if (line.find(" screenshot " + from) != std::string::npos) begin = std::stoull(line);
      if (line.find(" screenshot " + to) != std::string::npos) end = std::stoull(line);
    }
    size_t beeps = 0;
    for (uint64_t t : run.Times("beep")) beeps += t >= begin && t <= end;
    return beeps;
  };
  EXPECT_EQ(beepsBetween("drive-begin", "drive"), 0u) << "the eleventh and twelfth: no beep";
  // Beep sounds its tone twice: the log has two lines for one beep.
  EXPECT_EQ(beepsBetween("ninth-begin", "ninth"), 2u) << "the ninth: one beep";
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

// The timbrist-syx command line against real files: what is written, what is
// reported, the exit codes.
#include "syx/syx_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/scratch_folder.h"
#include "tests/syx/syx_harness.h"

namespace {

namespace fs = std::filesystem;
using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::operator+=;

// Tests drive SyxMain in-process through Run, with string streams in place of the console, and
// then check the exit code, the message text and the files left on disk. File names in a test are
// bare: Write, Read, Path and Run resolve them in one scratch folder, so an import's output can be
// read back or fed to a later export. Because Run clears both streams first, the checks on out and
// err see only the latest run.
class SyxCli : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const Bytes& bytes) const { scratch_.Write(name, bytes); }
  Bytes Read(const std::string& name) const { return scratch_.Read(name); }
  int Run(std::vector<std::string> args) {
    out.str(""), err.str("");
    // Only arguments holding a dot become scratch paths, so "import", "--slot" and "65" pass
    // through unchanged. A file name without a dot would reach SyxMain as typed.
    for (std::string& a : args)
      if (a.find('.') != std::string::npos && a[0] != '-') a = Path(a);
    return SyxMain(args, out, err);
  }

  std::ostringstream out, err;

 private:
  testfiles::ScratchFolder scratch_;
};

// The steps build on each other: the export at the end reads the good.bnk made by the first
// import, and old.BNK must still hold its three bytes.
TEST_F(SyxCli, ExitCodesAndWhatIsWritten) {
  std::mt19937 random(1);
  const Bytes timbre = Dt1Message(0x08, 0, syxtest::Timbre(1, random));
  Bytes damaged = timbre;
  // Byte 100 lies in the timbre data, so flipping its low bit leaves a well-formed message whose
  // checksum no longer matches.
  damaged[100] ^= 1;
  Bytes withBad = timbre;
  withBad += damaged;
  Write("good.syx", timbre);
  Write("bad.syx", withBad);
  Write("none.syx", damaged);

  EXPECT_EQ(Run({"import", "good.syx", "good.bnk"}), kSyxAllUsed) << err.str();
  EXPECT_EQ(Read("good.bnk").size(), 16384u);
  EXPECT_NE(out.str().find("1 timbre"), std::string::npos) << out.str();

  EXPECT_EQ(Run({"import", "bad.syx", "bad.MTS"}), kSyxSomethingSkipped);
  // One timbre gives six records of set-up and one of timbre, 7 * 256 = 1792 bytes, whereas a bank
  // has its full 64 * 256 = 16384 bytes however few slots are used.
  EXPECT_EQ(Read("bad.MTS").size(), 7 * 256u);
  // The good message is 246 data bytes plus 10 of framing, so the damaged one starts at 256, which
  // is 100h.
  EXPECT_NE(err.str().find("bad.syx: byte 256 (100h): checksum"), std::string::npos) << err.str();

  Write("old.BNK", {1, 2, 3});
  EXPECT_EQ(Run({"import", "none.syx", "old.BNK"}), kSyxNothingUsable);
  EXPECT_EQ(Read("old.BNK"), (Bytes{1, 2, 3})) << "left as it was";
  EXPECT_NE(err.str().find("not written"), std::string::npos) << err.str();

  Bytes yamaha;
  // 43h is not Roland's manufacturer ID, so each of the 150 messages earns its own note and the
  // list outgrows the 100 that are printed.
  for (int i = 0; i < 150; ++i)
    yamaha += Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  Write("yamaha.syx", yamaha);
  EXPECT_EQ(Run({"import", "yamaha.syx", "y.MTS"}), kSyxNothingUsable);
  // Copied once because err.str() returns a new string on each call, and begin() and end() must
  // come from the same one.
  const std::string lines = err.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 100 + 2)
      << "the first 100, a count, the end";
  EXPECT_NE(err.str().find("and 50 more"), std::string::npos) << err.str();

  EXPECT_EQ(Run({"export", "good.bnk", "back.syx"}), kSyxAllUsed) << err.str();
  // The round trip is byte for byte, so export must write the same address, device ID and checksum
  // that Dt1Message used.
  EXPECT_EQ(Read("back.syx"), timbre);
  EXPECT_EQ(Run({"export", "old.BNK", "x.syx"}), kSyxNothingUsable) << "a bank of no slot in use";
  EXPECT_FALSE(fs::exists(Path("x.syx")));
}

// The old file stays until the new one is whole: when the new one cannot be
// made, the old one is untouched; once it is, it takes the old one's place
// and nothing is left beside it.
TEST_F(SyxCli, AnOutputFileIsReplacedOnlyWhenTheNewOneIsWhole) {
  std::mt19937 random(2);
  Write("in.syx", Dt1Message(0x08, 0, syxtest::Timbre(1, random)));
  Write("out.BNK", {9, 9});
  // A folder at this name cannot be opened as a file, which makes the write fail before out.BNK is
  // touched.
  fs::create_directory(Path("out.BNK.timbrist-syx-partial"));  // where the new file would be made
  EXPECT_EQ(Run({"import", "in.syx", "out.BNK"}), kSyxNothingUsable);
  EXPECT_EQ(Read("out.BNK"), (Bytes{9, 9}));
  fs::remove(Path("out.BNK.timbrist-syx-partial"));
  EXPECT_EQ(Run({"import", "in.syx", "out.BNK"}), kSyxAllUsed);
  EXPECT_EQ(Read("out.BNK").size(), 16384u);
  // Only in.syx and out.BNK may remain; a leftover partial file would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 2);
}

// An output that is not a regular file, a link, or a read-only file is
// refused and stays as it was; whatever stands at the new file's name is not
// followed: a link or a FIFO there refuses the conversion, a partial file a
// killed run left is replaced. Everything is planted in the test's folder.
TEST_F(SyxCli, OutputsThatAreNotPlainFilesAreRefused) {
  std::mt19937 random(3);
  Write("in.syx", Dt1Message(0x08, 0, syxtest::Timbre(1, random)));
  Write("elsewhere.BNK", {7});
  std::string templ = (fs::temp_directory_path() / "timbrist-syx-outside-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in templ, so it needs the string's own writable
  // buffer.
  const fs::path outside = ::mkdtemp(templ.data());
  std::ofstream(outside / "SECRET.BNK") << "secret";
  ::chmod((outside / "SECRET.BNK").c_str(), 0644);
  // Describes what stands at a path as text, so that before and after can be compared in one
  // check. lstat looks at a link itself, so a dangling link is not "missing", and a FIFO is never
  // opened, which could block. The mode is printed in decimal: 0640 reads as 416, hence the
  // to_string(0640) in the expectations.
  const auto shape = [](const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return std::string("missing");
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
    if (S_ISREG(st.st_mode))
      return "file of " + std::to_string(st.st_size) + " mode " + std::to_string(st.st_mode & 0777);
    return std::string(S_ISDIR(st.st_mode) ? "folder" : S_ISFIFO(st.st_mode) ? "fifo" : "device");
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path& out, const fs::path& partial)> plant;
    const char* says;  // empty: written
  };
  const Case cases[] = {
      {"a link to /dev/null",
       [](const fs::path& o, const fs::path&) { fs::create_symlink("/dev/null", o); },
       "symbolic link"},
      {"a link to a bank",
       [&](const fs::path& o, const fs::path&) { fs::create_symlink(Path("elsewhere.BNK"), o); },
       "name the file it leads to"},
      {"a FIFO", [](const fs::path& o, const fs::path&) { ::mkfifo(o.c_str(), 0644); },
       "not a regular file"},
      {"a device node",
       [](const fs::path& o, const fs::path&) {
         // Making a device node usually needs root; without it a FIFO stands in, which must be
         // refused with the same words.
         if (::mknod(o.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) ::mkfifo(o.c_str(), 0644);
       },
       "not a regular file"},
      {"a folder", [](const fs::path& o, const fs::path&) { fs::create_directory(o); },
       "is a directory"},
      {"a read-only file",
       [](const fs::path& o, const fs::path&) {
         // The temporary stream closes at the end of this statement, so the text is on disk before
         // the mode changes.
         std::ofstream(o) << "old";
         ::chmod(o.c_str(), 0444);
       },
       "read-only"},
      {"a link at the new file's name",
       [&](const fs::path& o, const fs::path& p) {
         std::ofstream(o) << "old";
         // If the program wrote through this link, the size of SECRET.BNK outside the scratch
         // folder would change from 6.
         fs::create_symlink(outside / "SECRET.BNK", p);
       },
       "is in the way"},
      {"a dangling link at the new file's name",
       [&](const fs::path&, const fs::path& p) { fs::create_symlink(outside / "MADE.BNK", p); },
       "is in the way"},
      {"a FIFO at the new file's name",
       [](const fs::path&, const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "is in the way"},
      {"a partial file a killed run left",
       [](const fs::path& o, const fs::path& p) {
         std::ofstream(o) << "old";
         ::chmod(o.c_str(), 0640);
         std::ofstream(p) << "half";
       },
       ""},
  };
  for (const Case& c : cases) {
    const fs::path output = Path("out.BNK"), partial = Path("out.BNK.timbrist-syx-partial");
    c.plant(output, partial);
    // Taken after planting and before the run, so a refusal has to leave both names exactly as
    // planted.
    const std::string before = shape(output), partialBefore = shape(partial);
    const int code = Run({"import", "in.syx", "out.BNK"});
    if (*c.says) {
      EXPECT_EQ(code, kSyxNothingUsable) << c.what;
      EXPECT_NE(err.str().find(c.says), std::string::npos) << c.what << ": " << err.str();
      EXPECT_EQ(shape(output), before) << c.what;
      EXPECT_EQ(shape(partial), partialBefore) << c.what;
    } else {
      EXPECT_EQ(code, kSyxAllUsed) << c.what << ": " << err.str();
      // The old file's 0640 must carry over to the file that replaces it.
      EXPECT_EQ(shape(output), "file of 16384 mode " + std::to_string(0640)) << c.what;
      EXPECT_EQ(shape(partial), "missing") << c.what;
    }
    EXPECT_EQ(Read("elsewhere.BNK"), Bytes{7}) << c.what;
    EXPECT_EQ(shape(outside / "SECRET.BNK"), "file of 6 mode " + std::to_string(0644)) << c.what;
    // Opening the dangling link for writing would have created this file.
    EXPECT_FALSE(fs::exists(outside / "MADE.BNK")) << c.what;
    std::error_code ignored;
    // Each case plants at the same two names, and create_symlink throws if one is taken.
    // remove_all deletes a link, not its target, so elsewhere.BNK and SECRET.BNK survive for the
    // next case.
    fs::remove_all(output, ignored);
    fs::remove_all(partial, ignored);
  }
  // This folder lies outside the fixture's scratch folder, so the test removes it itself.
  fs::remove_all(outside);
}

// Every refusal shares one exit code, so the message text is what tells the cases apart.
TEST_F(SyxCli, BadCommandLines) {
  Write("in.syx", Dt1Message(0x10, 22, {80}));
  Write("in.bnk", Bytes(16384, 0x7F));
  // The two names differ in both stem and extension, so the last case passes only if input and
  // output are compared as files, not as text.
  fs::create_symlink(Path("in.bnk"), Path("same.syx"));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "no command"},
      {{"convert", "in.syx", "out.BNK"}, "unknown command"},
      {{"import", "in.syx"}, "an input and an output"},
      {{"import", "in.syx", "out.txt"}, "writes a .BNK or an .MTS"},
      {{"export", "in.syx", "out.syx"}, "reads a .BNK or an .MTS"},
      {{"import", "in.syx", "out.BNK", "--slot", "65"}, "1..64"},
      {{"import", "in.syx", "out.BNK", "--slot"}, "--slot needs a value"},
      {{"import", "in.syx", "out.BNK", "--slot", "1", "--slot", "2"}, "--slot is given twice"},
      {{"import", "--slot", "3", "in.syx", "out.BNK", "--slot", "3"}, "--slot is given twice"},
      {{"export", "in.BNK", "out.syx", "--slot", "1"}, "belongs to import"},
      {{"import", "missing.syx", "out.MTS"}, "missing.syx"},
      {{"export", "in.BNK", "out.MTS"}, "writes a .syx"},
      {{"export", "in.bnk", "same.syx"}, "the input is the output"},
  };
  for (const Case& c : cases) {
    // Run takes its arguments by value and rewrites them into paths, so the const table stays as
    // written.
    EXPECT_EQ(Run(c.args), kSyxNothingUsable) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(Run({"--help"}), kSyxAllUsed);
  EXPECT_NE(out.str().find("usage: timbrist-syx import"), std::string::npos);
}

}  // namespace

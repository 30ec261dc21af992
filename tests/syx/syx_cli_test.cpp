// The timbrist-syx command line against real files: what is written, what is
// reported, the exit codes.
#include "syx/syx_cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/syx/syx_harness.h"

namespace {

namespace fs = std::filesystem;
using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::operator+=;

class SyxCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("timbrist-syx-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  int Run(std::vector<std::string> args) {
    out.str(""), err.str("");
    for (std::string& a : args)
      if (a.find('.') != std::string::npos && a[0] != '-') a = Path(a);
    return SyxMain(args, out, err);
  }

  std::ostringstream out, err;

 private:
  fs::path dir_;
};

TEST_F(SyxCli, ExitCodesAndWhatIsWritten) {
  std::mt19937 random(1);
  const Bytes timbre = Dt1Message(0x08, 0, syxtest::Timbre(1, random));
  Bytes damaged = timbre;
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
  EXPECT_EQ(Read("bad.MTS").size(), 7 * 256u);
  EXPECT_NE(err.str().find("bad.syx: byte 256 (100h): checksum"), std::string::npos) << err.str();

  Write("old.BNK", {1, 2, 3});
  EXPECT_EQ(Run({"import", "none.syx", "old.BNK"}), kSyxNothingUsable);
  EXPECT_EQ(Read("old.BNK"), (Bytes{1, 2, 3})) << "left as it was";
  EXPECT_NE(err.str().find("not written"), std::string::npos) << err.str();

  Bytes yamaha;
  for (int i = 0; i < 150; ++i)
    yamaha += Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  Write("yamaha.syx", yamaha);
  EXPECT_EQ(Run({"import", "yamaha.syx", "y.MTS"}), kSyxNothingUsable);
  const std::string lines = err.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 100 + 2)
      << "the first 100, a count, the end";
  EXPECT_NE(err.str().find("and 50 more"), std::string::npos) << err.str();

  EXPECT_EQ(Run({"export", "good.bnk", "back.syx"}), kSyxAllUsed) << err.str();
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
  fs::create_directory(Path("out.BNK.timbrist-syx-partial"));  // where the new file would be made
  EXPECT_EQ(Run({"import", "in.syx", "out.BNK"}), kSyxNothingUsable);
  EXPECT_EQ(Read("out.BNK"), (Bytes{9, 9}));
  fs::remove(Path("out.BNK.timbrist-syx-partial"));
  EXPECT_EQ(Run({"import", "in.syx", "out.BNK"}), kSyxAllUsed);
  EXPECT_EQ(Read("out.BNK").size(), 16384u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 2);
}

TEST_F(SyxCli, BadCommandLines) {
  Write("in.syx", Dt1Message(0x10, 22, {80}));
  Write("in.bnk", Bytes(16384, 0x7F));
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
      {{"import", "in.syx", "out.BNK", "--slot"}, "1..64"},
      {{"export", "in.BNK", "out.syx", "--slot", "1"}, "belongs to import"},
      {{"import", "missing.syx", "out.MTS"}, "missing.syx"},
      {{"export", "in.BNK", "out.MTS"}, "writes a .syx"},
      {{"export", "in.bnk", "same.syx"}, "the input is the output"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kSyxNothingUsable) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
  EXPECT_EQ(Run({"--help"}), kSyxAllUsed);
  EXPECT_NE(out.str().find("usage: timbrist-syx import"), std::string::npos);
}

}  // namespace

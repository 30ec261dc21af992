// Whole sessions through the timbrist program, as a user runs it: the
// notice, the INITIALIZE menu, the SYSTEM and TIMBRE menus, with what the
// module received, the files and the printed lines held against the Parts'
// bytes and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/startup.h"
#include "midi/mpu_driver.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "platform/machine.h"
#include "tests/app/session_harness.h"
#include "tests/editing/editing_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

// The built-in set-up, as DEFAULT puts it into the image.
SystemImage DefaultImage() {
  SystemImage image{};
  pc::Run({"--headless"}, [&] {
    StartRunTimeUnits();
    mpu.MpuPresent = 0;  // no card: the module reset goes nowhere
    AllocateTimbreStore();
    ClearMemoryImage();
    ResetToDefaults();
    image = model.image;
    ReleaseTimbreStore();
  });
  return image;
}

// The module's memory that the set-up's image stands for: every byte the
// program mirrors, at its address.
std::map<std::pair<int, int>, uint8_t> ModuleBytesOf(const SystemImage& image) {
  std::map<std::pair<int, int>, uint8_t> bytes;
  auto put = [&](MtAddress at, uint8_t value) { bytes[{at.area, at.offset}] = value; };
  for (int p = 1; p <= kPartCount; ++p)
    for (int i = 0; i < 16; ++i) put(MemoryAddress(ImageArea::PartSetup, p, i), image.partSetup[p - 1][i]);
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) put(MemoryAddress(ImageArea::RhythmKey, kFirstRhythmKey + k, i), image.rhythmSetup[k][i]);
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) put(MemoryAddress(ImageArea::PatchMemory, n, i), image.patchMemory[n][i]);
  for (int i = 0; i < 23; ++i) put(MemoryAddress(ImageArea::SystemArea, 0, i), image.systemArea[i]);
  return bytes;
}

// The MPU-401 commands of the log, in order.
std::vector<std::string> MpuCommands(const Outcome& run) { return run.Lines("mpu-cmd"); }

constexpr const char* kModuleReset = "F0 41 10 16 12 7F 00 00 00 01 F7";

// INITIALIZE's I, the system page, Alt-P, Q and Y with the simulated module:
// the card put into its modes, the module reset and then the whole set-up
// sent, the module holding the image, the report printed.
TEST(Session, DefaultSetUpSentPrintedAndQuit) {
  Session s;
  s.UseShippedDisk();
  const Outcome run = s.Run(std::string(kPassNotice) +
                                "key I\nwait 3000\nscreenshot system\nkey Alt+P\nwait 500\nkey Q\nwait 200\n"
                                "screenshot exit\nkey Y\n",
                            {"--module", "sim", "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(run.code, 0) << run.Text();

  // The card: found and reset, channel thru, no timing bytes, exclusive
  // messages and controllers passed; reset again on the way out.
  const std::vector<std::string> commands = MpuCommands(run);
  const std::vector<std::string> modes = {"33", "88", "81", "90", "8B", "97", "87"};
  auto at = std::search(commands.begin(), commands.end(), modes.begin(), modes.end());
  ASSERT_NE(at, commands.end()) << run.Text();
  EXPECT_TRUE(std::all_of(commands.begin(), at, [](const std::string& c) { return c == "FF"; }));
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.back(), "FF");

  // The module reset first, then nothing for the 300 ms it needs.
  const std::vector<std::string> out = run.Lines("midi-out");
  const std::vector<uint64_t> times = run.Times("midi-out");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], kModuleReset);
  EXPECT_GE(times[1] - times[0], 300u);

  // The set-up in the order the transfer sends it: the part set-ups, the
  // rhythm setup in two blocks, the patch memory in eight, the system area,
  // then the eight parts' programs; the all-notes-off of the part cursor
  // before them.
  std::vector<std::string> dataSets, programs;
  for (const std::string& m : out) {
    if (m.rfind("F0 41 10 16 12 ", 0) == 0 && m != kModuleReset) dataSets.push_back(m.substr(15, 8));
    if (m[0] == 'C') programs.push_back(m);
  }
  const std::vector<std::string> addresses = {"03 00 00", "03 01 10", "03 02 10", "05 00 00", "05 01 00",
                                              "05 02 00", "05 03 00", "05 04 00", "05 05 00", "05 06 00",
                                              "05 07 00", "10 00 00"};
  EXPECT_EQ(dataSets, addresses);
  EXPECT_EQ(programs.size(), 8u);

  // Whatever the module holds of the mirrored areas is the image.
  const auto module = s.ModuleState();
  for (const auto& [address, value] : ModuleBytesOf(DefaultImage())) {
    const auto held = module.find(address);
    ASSERT_NE(held, module.end()) << std::hex << address.first << " " << address.second;
    EXPECT_EQ(held->second, value) << std::hex << address.first << " " << address.second;
  }

  // The report, in CR LF lines, with the system's name first.
  const std::string printed = s.Printed();
  ASSERT_FALSE(printed.empty()) << run.Text();
  EXPECT_EQ(printed.substr(0, printed.find("\r\n")), "***  SYSTEM  *** ....... DEFAULT");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), std::count(printed.begin(), printed.end(), '\r'));

  EXPECT_EQ(Screen(s.File("system.png")).MessageLine(), "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
  EXPECT_EQ(Screen(s.File("exit.png")).MessageLine(), " Exit ?  <Y>es,  <N>o");
}

// Without a card: the DEMO notice for five seconds, nothing sent, and G in
// the TIMBRE menu only shows its message and leaves bank 2 as it was.
TEST(Session, DemoModeSendsNothingAndReceivesNothing) {
  Session s;
  s.UseShippedDisk();
  const Outcome run = s.Run(std::string(kPassNotice) +
                            "wait 200\nscreenshot demo\nwait 6000\nscreenshot prompt\nkey I\nwait 2000\n"
                            "key T\nwait 1000\nkey Right\nwait 200\nkey G\nwait 20\nscreenshot loading\n"
                            "wait 300\nscreenshot after\nkey Esc\nwait 500\nkey Q\nwait 200\nkey Y\n");
  ASSERT_EQ(run.code, 0) << run.Text();
  EXPECT_TRUE(run.Lines("midi-out").empty());
  EXPECT_TRUE(run.Lines("mpu-cmd").empty());
  EXPECT_EQ(Screen(s.File("demo.png")).MessageLine(), "MPU not present !  DEMO mode active");
  EXPECT_EQ(Screen(s.File("prompt.png")).MessageLine(), "INITIALIZE: <D>isk, <I>nitial, <Q>uit");
  EXPECT_EQ(Screen(s.File("loading.png")).MessageLine(), "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>")
      << "G returns to the prompt at once";
  const Screen after(s.File("after.png"));
  for (int row = 4; row <= 18; ++row)  // row 3 holds the cursor
    EXPECT_EQ(after.TextAt(65, row, 10), "----------") << "bank 2 row " << row;
}

// INITBANK.BNK missing: its disk errors on the command line, then the
// program ends in order, back on the text screen, with exit code 0.
TEST(Session, MissingInitialBankEndsTheProgramAfterItsErrors) {
  Session s;  // an empty disk
  const Outcome run =
      s.Run(std::string(kPassNotice) + "key I\nwait 1000\nscreenshot first\nwait 2000\nscreenshot second\n",
            {"--module", "sim"});
  EXPECT_EQ(run.code, 0) << run.Text();
  EXPECT_EQ(Screen(s.File("first.png")).MessageLine(), "FILE DOES NOT EXIST !");
  EXPECT_EQ(Screen(s.File("second.png")).MessageLine(), "FILE NOT OPEN");
  // The module was reset by DEFAULT; nothing of the set-up followed.
  const std::vector<std::string> out = run.Lines("midi-out");
  ASSERT_EQ(out.size(), 1u) << run.Text();
  EXPECT_EQ(out[0], kModuleReset);
  // Exit 0 comes after both messages and their pauses (the text screen back).
  ASSERT_EQ(run.Times("exit").size(), 1u);
  EXPECT_GE(run.Times("exit")[0], 24400u + 6000u);
}

// G in the TIMBRE menu against a module that answers badly: the transfer's
// message, bank 2 unchanged, and the program goes on to an orderly end.
TEST(Session, ReceivingABankFromAFaultyModule) {
  struct Case {
    const char* fault;
    const char* message;
  };
  const Case cases[] = {
      {"noreply", "NO RESPONSE FROM TARGET !"},
      {"reject", "REJECT or ERROR FROM TARGET !"},
      // A reply that is not the module's is passed over like another
      // device's message; no reply of the module's follows.
      {"wrong", "NO RESPONSE FROM TARGET !"},
      {"truncate", "WRONG RESPONSE FROM TARGET !"},
      {"long", "WRONG RESPONSE FROM TARGET !"},
  };
  for (const Case& c : cases) {
    Session s;
    s.UseShippedDisk();
    const Outcome run = s.Run(std::string(kPassNotice) +
                                  "key I\nwait 3000\nkey T\nwait 1000\nkey Right\nwait 200\nkey G\nwait 1500\n"
                                  "screenshot message\nwait 3000\nscreenshot after\nkey Esc\nwait 500\nkey Q\n"
                                  "wait 200\nkey Y\n",
                              {"--module", "sim", "--module-fault", c.fault});
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(run.code, 0) << run.Text();
    EXPECT_EQ(Screen(s.File("message.png")).MessageLine(), c.message);
    const Screen after(s.File("after.png"));
    EXPECT_EQ(after.MessageLine(), "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>");
    for (int row = 4; row <= 18; ++row)  // row 3 holds the cursor
      EXPECT_EQ(after.TextAt(65, row, 10), "----------") << "bank 2 row " << row;
  }
}

}  // namespace

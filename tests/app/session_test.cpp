// Whole sessions through the timbrist program, as a user runs it: the
// notice, the INITIALIZE menu, the SYSTEM and TIMBRE menus, with what the
// module received, the files and the printed lines held against the Parts'
// bytes and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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
    ResetAllSubsystems();
    mpuState.MpuPresent = 0;  // no card: the module reset goes nowhere
    AllocateTimbreStore();
    ClearMemoryImage();
    ResetToDefaults();
    image = modelState.image;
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
    for (int i = 0; i < 16; ++i)
      put(MemoryAddress(ImageArea::PartSetup, p, i), image.partSetup[p - 1][i]);
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i)
      put(MemoryAddress(ImageArea::RhythmKey, kFirstRhythmKey + k, i), image.rhythmSetup[k][i]);
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i)
      put(MemoryAddress(ImageArea::PatchMemory, n, i), image.patchMemory[n][i]);
  for (int i = 0; i < 23; ++i) put(MemoryAddress(ImageArea::SystemArea, 0, i), image.systemArea[i]);
  return bytes;
}

// The MPU-401 commands of the log, in order.
std::vector<std::string> MpuCommands(const Outcome& run) {
  return run.Lines("mpu-cmd");
}

constexpr const char* kModuleReset = "F0 41 10 16 12 7F 00 00 00 01 F7";

// INITIALIZE's I, the system page, Alt-P, Q and Y with the simulated module:
// the card put into its modes, the module reset and then the whole set-up
// sent, the module holding the image, the report printed.
TEST(Session, DefaultSetUpSentPrintedAndQuit) {
  Session s;
  s.UseShippedDisk();
  const Outcome run =
      s.Run(std::string(kPassNotice) +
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
    if (m.rfind("F0 41 10 16 12 ", 0) == 0 && m != kModuleReset)
      dataSets.push_back(m.substr(15, 8));
    if (m[0] == 'C') programs.push_back(m);
  }
  const std::vector<std::string> addresses = {"03 00 00", "03 01 10", "03 02 10", "05 00 00",
                                              "05 01 00", "05 02 00", "05 03 00", "05 04 00",
                                              "05 05 00", "05 06 00", "05 07 00", "10 00 00"};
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
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'),
            std::count(printed.begin(), printed.end(), '\r'));

  EXPECT_EQ(Screen(s.File("system.png")).MessageLine(), "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
  EXPECT_EQ(Screen(s.File("exit.png")).MessageLine(), " Exit ?  <Y>es,  <N>o");
}

// Without a card: the DEMO notice for five seconds, nothing sent, and G in
// the TIMBRE menu only shows its message and leaves bank 2 as it was.
TEST(Session, DemoModeSendsNothingAndReceivesNothing) {
  Session s;
  s.UseShippedDisk();
  const Outcome run =
      s.Run(std::string(kPassNotice) +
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
      s.Run(std::string(kPassNotice) +
                "key I\nwait 1000\nscreenshot first\nwait 2000\nscreenshot second\n",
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
    const Outcome run =
        s.Run(std::string(kPassNotice) +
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

// The MIDI cable to the module pulled out in the SYSTEM menu: the message
// line says so once, for two seconds, and gives the prompt back; the card
// stays present, so G in the TIMBRE menu asks and gets no reply; the cable
// plugged in again is found within about a second and said once, and G then
// receives the module's bank.
TEST(Session, APulledMidiCableIsToldOnceAndTheBankComesOnceItIsBack) {
  Session s;
  s.UseShippedDisk();
  std::ofstream(s.File("init.txt"))
      << "08 0000: 50 41 44 53 2D 56 31 2D 30 31\n";  // slot 1: PADS-V1-01
  const Outcome run = s.Run(
      std::string(kPassNotice) +
          "key I\nwait 3000\n"
          "unplug\nwait 500\nscreenshot lost\nwait 2000\nscreenshot prompt\n"
          "wait 5000\nscreenshot later\n"
          "key T\nwait 1000\nkey Right\nwait 200\nkey G\nwait 1000\nscreenshot noreply\nwait 3000\n"
          "plug\nwait 1500\nscreenshot back\nwait 2000\nscreenshot timbre\n"
          "key G\nwait 8000\nkey Down\nwait 300\nscreenshot received\nkey Up\nwait 300\n"
          "key S\nwait 300\nkey S\nwait 300\ntype GOT\nkey Enter\nwait 3000\n"
          "key Esc\nwait 500\nkey Q\nwait 200\nkey Y\n",
      {"--module", "sim", "--module-init", s.File("init.txt").string()});
  ASSERT_EQ(run.code, 0) << run.Text();
  const char* kSystem = "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit";
  const char* kTimbre = "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>";
  struct Shot {
    const char* name;
    const char* line;
  };
  for (const Shot& shot : {Shot{"lost", "MIDI PORT LOST !"}, Shot{"prompt", kSystem},
                           Shot{"later", kSystem}, Shot{"noreply", "NO RESPONSE FROM TARGET !"},
                           Shot{"back", "MIDI PORT BACK !"}, Shot{"timbre", kTimbre}})
    EXPECT_EQ(Screen(s.File(std::string(shot.name) + ".png")).MessageLine(), shot.line)
        << shot.name;
  EXPECT_EQ(Screen(s.File("received.png")).TextAt(65, 3, 10), "PADS-V1-01")
      << "bank 2 slot 1 from the module";
  // Bank 2 saved: the module's timbres, slot 1 named, the rest as the module
  // keeps them after a reset.
  const std::string bank = s.DiskFile("GOT.BNK");
  ASSERT_EQ(bank.size(), 16384u);
  EXPECT_EQ(bank.substr(0, 10), "PADS-V1-01");
  EXPECT_EQ(bank.substr(10, 236), std::string(236, '\0'));
  EXPECT_EQ(bank.substr(256 * 63, 246), std::string(246, '\0')) << "slot 64";
  // One beep (two tones) for each of the three messages, none repeated.
  std::vector<uint64_t> beeps = run.Times("beep");
  beeps.erase(
      std::unique(beeps.begin(), beeps.end(), [](uint64_t a, uint64_t b) { return b - a < 100; }),
      beeps.end());
  EXPECT_EQ(beeps.size(), 3u) << run.Text();
  // The requests: the one that got no reply, then the whole bank.
  size_t requests = 0;
  for (const std::string& line : run.Lines("midi-out"))
    if (line.rfind("F0 41 10 16 11 08", 0) == 0) ++requests;
  EXPECT_EQ(requests, 1u + 64u);
  EXPECT_EQ(run.Text().find("MPU-401 not found"), std::string::npos);
}

// F7 and F8 step the unit number, stopping at device IDs 0 and 31; the
// module's messages are addressed to it from then on (here the master
// editor's volume step).
TEST(Session, TheUnitNumberStopsAtItsEnds) {
  struct Case {
    int f7, f8;
    const char* device;
  };
  for (const Case& c : {Case{17, 0, "00"}, Case{1, 0, "0F"}, Case{0, 40, "1F"}}) {
    std::string keys;
    for (int i = 0; i < c.f7; ++i) keys += "key F7\nwait 20\n";
    for (int i = 0; i < c.f8; ++i) keys += "key F8\nwait 20\n";
    Session s;
    s.UseShippedDisk();
    const Outcome run =
        s.Run(std::string(kPassNotice) + "key I\nwait 3000\n" + keys +
                  "key Right\nwait 200\nkey Space\nwait 500\nkey Down\nwait 300\nkey Esc\n"
                  "wait 500\nkey Q\nwait 200\nkey Y\n",
              {"--module", "sim"});
    SCOPED_TRACE(std::to_string(c.f7) + " x F7, " + std::to_string(c.f8) + " x F8");
    ASSERT_EQ(run.code, 0) << run.Text();
    const std::vector<std::string> out = run.Lines("midi-out");
    const std::string prefix = std::string("F0 41 ") + c.device + " 16 12 10 00 16 63";
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const std::string& m) {
      return m.rfind(prefix, 0) == 0;
    })) << run.Text();
  }
}

// A timbre of our own: all four partials on a square wave, with envelopes
// that use every segment.
std::vector<uint8_t> TestTimbre(const std::string& name) {
  std::vector<uint8_t> t(kTimbreBytes, 0);
  for (size_t i = 0; i < 10; ++i) t[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
  t[12] = 0x0F;  // every partial sounds
  for (int p = 0; p < 4; ++p) {
    uint8_t* partial = &t[kTimbreCommonBytes + kPartialBytes * p];
    partial[0] = 36, partial[1] = 50, partial[2] = 11, partial[23] = 80, partial[41] = 100,
    partial[42] = 50;
    for (int i = 0; i < 5; ++i)
      partial[32 + i] = static_cast<uint8_t>(20 + 10 * i),
                   partial[49 + i] = static_cast<uint8_t>(10 + 15 * i);
    for (int i = 0; i < 3; ++i)
      partial[37 + i] = static_cast<uint8_t>(90 - 20 * i),
                   partial[54 + i] = static_cast<uint8_t>(100 - 25 * i);
    partial[40] = 40, partial[57] = 50;
  }
  return t;
}

// A .BNK whose first slots hold these timbres (checksum byte 0), the rest
// unused.
std::string BankFile(const std::vector<std::vector<uint8_t>>& timbres) {
  std::string bytes(16384, '\x7F');
  for (size_t s = 0; s < timbres.size(); ++s) {
    std::copy(timbres[s].begin(), timbres[s].end(), bytes.begin() + static_cast<long>(256 * s));
    bytes[256 * s + 246] = 0;
  }
  return bytes;
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The keys of a session through every screen (see EditingThroughEveryScreen),
// on a disk that holds MYLIB.BNK.
std::string EditingScript() {
  const std::string down8 =
      "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n";
  const std::string up8 = "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n";
  return std::string(kPassNotice) + "key I\nwait 3000\n" +
         // Part 1: program 70, then its reserve up and part 2's down.
         "key Space\nwait 500\nkey Up\nwait 300\nkey Right\nkey Right\nwait 200\nkey Up\nwait 300\n"
         "key Right\nwait 200\nkey Space\nwait 1500\nkey Esc\nwait 500\n"
         // The master volume down to 99.
         "key Right\nwait 200\nkey Space\nwait 500\nkey Down\nwait 300\nkey Esc\nwait 500\nkey "
         "Left\nwait 200\n" +
         // The rhythm part: key 25's timbre down to rhythm sound 30.
         down8 +
         "wait 300\nkey Space\nwait 500\nkey Right\nkey Right\nkey Right\nwait 200\nkey Up\nwait "
         "300\n"
         "key Right\nwait 200\nkey Down\nwait 300\nkey Esc\nwait 500\n" +
         up8 + "wait 300\n" +
         // The librarian: MYLIB into bank 1, its first timbre copied and edited:
         // envelope mode, structure 1, partial 1's cutoff.
         "key T\nwait 1000\nkey L\nwait 300\nkey L\nwait 300\ntype MYLIB\nkey Enter\nwait 3000\n"
         "key Enter\nwait 500\nkey E\nwait 1500\nkey Left\nwait 200\nkey Up\nwait 300\nkey "
         "Left\nkey Left\n"
         "wait 200\nkey Up\nwait 300\nkey Right\nkey Right\nkey Right\nwait 200\nkey Space\nwait "
         "1500\n"
         "key End\nkey End\nkey Right\nwait 200\nkey Up\nwait 300\nkey Esc\nwait 1000\nkey "
         "Esc\nwait 1000\n"
         // Into bank 2 slot 1; bank 2 saved as MYBANK and loaded again.
         "key Right\nwait 200\nkey Ins\nwait 200\nkey Ins\nwait 1000\n"
         "key S\nwait 300\nkey S\nwait 300\ntype MYBANK\nkey Enter\nwait 3000\n"
         "key L\nwait 300\nkey L\nwait 300\ntype MYBANK\nkey Enter\nwait 3000\nkey Esc\nwait 800\n"
         // The set-up saved as MYSETUP and loaded again; the end.
         "key S\nwait 300\nkey S\nwait 300\ntype MYSETUP\nkey Enter\nwait 3000\n"
         "key L\nwait 300\nkey L\nwait 300\ntype MYSETUP\nkey Enter\nwait 5000\nkey Q\nwait "
         "200\nkey Y\n";
}

// A session through every screen: the part editor with a program step and
// the reserve editor, the master and rhythm editors, a timbre loaded from a
// bank file, copied, edited on the common and the partial page, inserted
// into bank 2, the bank saved and loaded into bank 2 again, the set-up saved
// and loaded. What the module received, what it holds at the end and the
// files written are held against the edits.
TEST(Session, EditingThroughEveryScreen) {
  Session s;
  s.UseShippedDisk();
  const std::vector<uint8_t> original = TestTimbre("Test Tone");
  s.WriteDiskFile("MYLIB.BNK", BankFile({original, TestTimbre("Soft Bell")}));
  const std::string script = EditingScript();
  const Outcome run =
      s.Run(script, {"--module", "sim", "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(run.code, 0) << run.Text();

  std::vector<uint8_t> edited = original;
  edited[13] = 1;                        // envelope mode NO SUS
  edited[10] = 1;                        // structure 1 of partials 1 and 2: 2
  edited[kTimbreCommonBytes + 23] = 81;  // partial 1's cutoff
  const std::string toPart =
      edtest::Dt1Text(0x04, 0, miditest::Bytes(edited.begin(), edited.end()));
  const std::string toMemory =
      edtest::Dt1Text(0x08, 0, miditest::Bytes(edited.begin(), edited.end()));

  // Each edit as the module received it, in order, with the transfers that
  // carry the edited timbre; the set-up that follows the load is checked by
  // the module's memory below.
  std::vector<std::string> edits;
  const std::vector<std::string> out = run.Lines("midi-out");
  const std::vector<std::string> wanted = {
      "C1 45",                                                     // program 70 on part 1's channel
      "F0 41 10 16 12 10 00 04 04 09 06 04 03 00 00 00 06 4C F7",  // the nine reserves
      "F0 41 10 16 12 10 00 16 63 77 F7",                          // master volume 99
      "F0 41 10 16 12 03 01 14 5D 0B F7",                          // key 25: rhythm sound 30
      edtest::Dt1Text(0x04, 0, miditest::Bytes(original.begin(), original.end())),  // the copy
      "F0 41 10 16 12 04 00 0D 01 6E F7",                                           // envelope mode
      "F0 41 10 16 12 04 00 0A 01 71 F7",                                           // structure 1
      "F0 41 10 16 12 04 00 25 51 06 F7",  // partial 1's cutoff
      toPart,                              // the edited timbre, after the editor
      toMemory,                            // inserted into bank 2 slot 1
      toMemory,                            // bank 2 loaded again
  };
  for (const std::string& m : out)
    if (std::find(wanted.begin(), wanted.end(), m) != wanted.end() && edits.size() < wanted.size())
      edits.push_back(m);
  EXPECT_EQ(edits, wanted);

  // MYBANK.BNK: slot 1 the edited timbre, then its checksum byte and the
  // filler; every other slot unused.
  std::string bank(16384, '\x7F');
  std::copy(edited.begin(), edited.end(), bank.begin());
  bank[246] = 0;
  EXPECT_EQ(s.DiskFile("MYBANK.BNK"), bank);

  // MYSETUP.MTS: the header of the edited set-up and one timbre record.
  const std::string mts = s.DiskFile("MYSETUP.MTS");
  ASSERT_EQ(mts.size(), 7u * 256u);
  EXPECT_EQ(static_cast<uint8_t>(mts[4 * (25 - 24)]), 93) << "key 25's timbre";
  EXPECT_EQ(static_cast<uint8_t>(mts[256 + 22]), 99) << "master volume";
  EXPECT_EQ(static_cast<uint8_t>(mts[256 + 4]), 4) << "part 1's reserve";
  EXPECT_EQ(static_cast<uint8_t>(mts[256 + 5]), 9) << "part 2's reserve";
  EXPECT_EQ(static_cast<uint8_t>(mts[288]), 69) << "part 1's program";
  EXPECT_EQ(static_cast<uint8_t>(mts[1536]), 1) << "the record of slot 1";
  EXPECT_EQ(mts.substr(1536 + 8, kTimbreBytes), Bytes(edited));

  // The module holds the edits where they belong.
  const auto module = s.ModuleState();
  auto held = [&](int area, int offset) { return module.at({area, offset}); };
  EXPECT_EQ(held(0x10, 22), 99);
  EXPECT_EQ(held(0x10, 4), 4);
  EXPECT_EQ(held(0x10, 5), 9);
  EXPECT_EQ(held(0x03, 144 + 4), 93);
  for (int i = 0; i < kTimbreBytes; ++i) {
    ASSERT_EQ(held(0x04, i), edited[i]) << "part 1's timbre byte " << i;
    ASSERT_EQ(held(0x08, i), edited[i]) << "memory timbre 1 byte " << i;
  }
}

// Every screen's saved areas on every adapter, through the session that
// visits them all: no block the program asks for is ever refused, and what
// is left free at the tightest moment.
TEST(Session, TheHeapHoldsOnEveryAdapter) {
  for (const char* adapter : {"vga", "ega", "ega64", "egamono", "cga", "mcga", "herc"}) {
    Session s;
    s.UseShippedDisk();
    s.WriteDiskFile("MYLIB.BNK", BankFile({TestTimbre("Test Tone"), TestTimbre("Soft Bell")}));
    std::ofstream(s.File("script.txt")) << EditingScript();
    pc::Heap heap;
    const int code =
        pc::Run({"--headless", "--adapter", adapter, "--module", "sim", "--script",
                 s.File("script.txt").string(), "--log", s.File("log.txt").string(), "--disk",
                 s.Disk().string(), "--printer", s.File("printer.txt").string()},
                [&] {
                  try {
                    TimbristMain();
                  } catch (const pc::ExitRequest&) {
                    heap = pc::TheMachine().heap;
                    throw;
                  }
                });
    SCOPED_TRACE(adapter);
    ASSERT_EQ(code, 0) << session::ReadAll(s.File("log.txt"));
    EXPECT_TRUE(s.HasDiskFile("MYSETUP.MTS")) << "the session ran to its end";
    EXPECT_EQ(heap.refused, 0u);
    std::printf("%-8s lowest largest free block %6u bytes, largest block asked for %6u bytes\n",
                adapter, heap.lowestLargestFree, heap.largestAsked);
  }
}

}  // namespace

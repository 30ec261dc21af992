// The timbrist program itself in its window on an X server of its own
// (Xvfb), its card on a JACK server of the test's own with mt32sim as a
// process of its own; the keys come from xdotool, as a user types them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/session_harness.h"
#include "tests/midi/jack_rig.h"
#include "tests/platform/hosts/window_screens.h"

namespace {

using jacktest::SleepMs;

// The program changes that end the set-up's sending, one per part 1 to 8, in
// what mt32sim noted as received.
int ProgramChangesReceived(const std::string& arrivals) {
  std::ifstream in(arrivals);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string at, status, program, more;
    if (words >> at >> status >> program && !(words >> more) && status.size() == 2 &&
        status[0] == 'C')
      ++count;
  }
  return count;
}

// The module's requests for its timbre memory (RQ1 to area 08) in what
// mt32sim noted as received.
int TimbreRequestsReceived(const std::string& arrivals) {
  std::ifstream in(arrivals);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(" F0 41 10 16 11 08 ") != std::string::npos) ++count;
  return count;
}

// What the program shows on the way, as the headless host draws it for the
// same keys with the simulated module.
const char* const kReferenceScript = R"(wait 1000
screenshot page1
wait 9500
key Enter
wait 1000
screenshot page2
wait 10000
key Enter
wait 5500
screenshot initialize
key i
wait 2000
screenshot system
key Down
wait 500
screenshot down
key t
wait 1000
screenshot timbre
key Right
wait 300
key g
wait 10000
screenshot got
key s
wait 300
screenshot save
key s
wait 300
screenshot name
type GOT
key Enter
wait 2000
screenshot saved
key Esc
wait 500
screenshot back
key q
wait 300
screenshot quit
)";

// Beside the bands that tell the first screens apart, bank 2's names in the
// TIMBRE menu.
using xvfbtest::kCommandLine;
using xvfbtest::kNoticeText;
using xvfbtest::kStatusChannel;
using xvfbtest::Step;
const xvfbtest::Band kBankNames{44, 245, 521, 600};

// The module's process killed in the SYSTEM menu is a pulled MIDI cable: the
// program goes on (a key that talks to the card changes nothing of that); the
// module started again is found by the port's name, and G in the TIMBRE menu
// receives its bank, which S saves on the disk as the module holds it. Each
// key waits for the screen, the message or the file that the one before it
// brings.
TEST(JackSession, TheModuleKilledInTheSystemMenuAndStartedAgainGivesItsBank) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  if (!xvfbtest::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  session::Session s;
  s.UseShippedDisk();
  const std::string arrivals = s.File("arrivals.txt").string(), init = s.File("init.txt").string();
  std::ofstream(init) << "08 0000: 50 41 44 53 2D 56 31 2D 30 31\n";  // slot 1: PADS-V1-01

  session::Session reference;
  reference.UseShippedDisk();
  const session::Outcome drawn =
      reference.Run(kReferenceScript, {"--module", "sim", "--module-init", init});
  ASSERT_EQ(drawn.code, 3) << drawn.Text();
  auto shot = [&](const char* name) { return reference.File(std::string(name) + ".png").string(); };
  xvfbtest::ExpectEachStepTellsApart(
      shot, {Step{"page1", "page2", kNoticeText}, Step{"page2", "initialize", kCommandLine},
             Step{"initialize", "system", kCommandLine}, Step{"system", "down", kStatusChannel},
             Step{"down", "timbre", kCommandLine}, Step{"timbre", "got", kBankNames},
             Step{"got", "save", kCommandLine}, Step{"save", "name", kCommandLine},
             Step{"name", "saved", kCommandLine}, Step{"saved", "back", kCommandLine},
             Step{"back", "quit", kCommandLine}});

  ASSERT_TRUE(rig.Start({"--arrivals", arrivals, "--module-init", init})) << "JACK and mt32sim up";
  xvfbtest::Xvfb x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";
  xvfbtest::ProgramWindow program;
  ASSERT_TRUE(program.Start(
      x, {"--midi-out", "mt32sim", "--midi-in", "mt32sim", "--disk", s.Disk().string()},
      s.File("").string()))
      << "no window named Timbrist";
  auto shows = [&](const char* name, const xvfbtest::Band& band) {
    return program.Shows(shot(name), band);
  };

  // The notice's two pages (10 s each; a key typed meanwhile waits for the
  // page's end), the information screen, then I: the built-in set-up, sent
  // to the module.
  ASSERT_TRUE(shows("page1", kNoticeText)) << "the notice's first page";
  program.Xdotool("key Return");
  ASSERT_TRUE(shows("page2", kNoticeText)) << "the notice's second page";
  program.Xdotool("key Return");
  ASSERT_TRUE(shows("initialize", kCommandLine)) << "the INITIALIZE menu";
  program.Xdotool("key i");
  ASSERT_TRUE(xvfbtest::WaitUntil([&] { return ProgramChangesReceived(arrivals) == 8; }, 20))
      << "the set-up sent";
  ASSERT_TRUE(shows("system", kCommandLine)) << "the SYSTEM menu";

  // The module killed: the program says so once each of its ports has gone.
  EXPECT_EQ(rig.module.Stop(SIGKILL), 128 + SIGKILL);
  ASSERT_TRUE(program.program.WaitFor("MIDI output port 'mt32sim-01:MIDI in' has gone", 20'000))
      << program.program.Output();
  ASSERT_TRUE(program.program.WaitFor("MIDI input port 'mt32sim:MIDI out' has gone", 20'000))
      << program.program.Output();
  // Down sends all-notes-off into the pulled cable, and moves to part 2.
  program.Xdotool("key Down");
  ASSERT_TRUE(shows("down", kStatusChannel)) << "part 2's channel in the status box";
  ASSERT_TRUE(program.program.Running()) << "the program goes on with the port gone";

  // The module again, with its memory as before; the program finds its
  // ports and says so.
  ASSERT_TRUE(rig.RestartModule()) << "mt32sim up again";
  ASSERT_TRUE(program.program.WaitFor("MIDI input port 'mt32sim:MIDI out' is back", 20'000))
      << program.program.Output();
  ASSERT_TRUE(program.program.Output().find("MIDI output port 'mt32sim-01:MIDI in' is back") !=
                  std::string::npos ||
              program.program.WaitFor("MIDI output port 'mt32sim-01:MIDI in' is back", 20'000))
      << program.program.Output();
  program.Xdotool("key t");
  ASSERT_TRUE(shows("timbre", kCommandLine)) << "the TIMBRE menu";
  program.Xdotool("key Right key g");
  ASSERT_TRUE(xvfbtest::WaitUntil([&] { return TimbreRequestsReceived(arrivals) == 64; }, 60))
      << "the whole bank asked for";
  ASSERT_TRUE(shows("got", kBankNames)) << "bank 2's names as the module holds them";
  // S, S, a name, Enter: bank 2 saved.
  program.Xdotool("key s");
  ASSERT_TRUE(shows("save", kCommandLine)) << "SAVE's question";
  program.Xdotool("key s");
  ASSERT_TRUE(shows("name", kCommandLine)) << "the file name asked for";
  program.Xdotool("key G key O key T key Return");
  ASSERT_TRUE(shows("saved", kCommandLine)) << "the TIMBRE menu again";
  const std::string bank = s.DiskFile("GOT.BNK");
  ASSERT_EQ(bank.size(), 16384u) << "bank 2 saved";
  EXPECT_EQ(bank.substr(0, 10), "PADS-V1-01") << "slot 1 as the module holds it";
  EXPECT_EQ(bank.substr(10, 236), std::string(236, '\0'));
  EXPECT_EQ(bank.substr(256 * 63, 246), std::string(246, '\0')) << "slot 64";

  // Esc, Q, Y: an orderly end.
  program.Xdotool("key Escape");
  ASSERT_TRUE(shows("back", kCommandLine)) << "the SYSTEM menu";
  program.Xdotool("key q");
  ASSERT_TRUE(shows("quit", kCommandLine)) << "the question whether to quit";
  program.Xdotool("key y");
  EXPECT_EQ(program.program.Wait(20'000), 0);
  EXPECT_EQ(program.program.Output().find("MPU-401 not found"), std::string::npos)
      << program.program.Output();
}

}  // namespace

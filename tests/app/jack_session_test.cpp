// The timbrist program itself in its window on an X server of its own
// (Xvfb), its card on a JACK server of the test's own with mt32sim as a
// process of its own; the keys come from xdotool, as a user types them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/session_harness.h"
#include "tests/midi/jack_rig.h"
#include "tests/platform/hosts/xvfb_harness.h"

namespace {

using jacktest::Monotonic;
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

// Sleeps until `ms` after `start` (µs of the monotonic clock).
void SleepUntil(uint64_t start, int ms) {
  const uint64_t at = start + static_cast<uint64_t>(ms) * 1000, now = Monotonic();
  if (at > now) SleepMs(static_cast<int>((at - now) / 1000));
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

// The module's process killed in the SYSTEM menu is a pulled MIDI cable: the
// program goes on (a key that talks to the card changes nothing of that); the
// module started again is found by the port's name, and G in the TIMBRE menu
// receives its bank, which S saves on the disk as the module holds it.
TEST(JackSession, TheModuleKilledInTheSystemMenuAndStartedAgainGivesItsBank) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  if (!xvfbtest::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  session::Session s;
  s.UseShippedDisk();
  const std::string arrivals = s.File("arrivals.txt").string(), init = s.File("init.txt").string();
  std::ofstream(init) << "08 0000: 50 41 44 53 2D 56 31 2D 30 31\n";  // slot 1: PADS-V1-01
  ASSERT_TRUE(rig.Start({"--arrivals", arrivals, "--module-init", init})) << "JACK and mt32sim up";
  xvfbtest::Xvfb x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";
  const std::string xdotool = "DISPLAY=" + x.display() + " timeout 10 xdotool ";

  // SDL's X11 video start leaves a buffer of the D-Bus library unfreed; the
  // sanitizer build's leak check passes over that library in this run.
  std::ofstream(s.File("lsan.supp")) << "leak:libdbus-1.so\n";
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string leaks = (lsan ? std::string(lsan) + ":" : std::string()) +
                            "suppressions=" + s.File("lsan.supp").string();
  jacktest::Child program;
  ASSERT_TRUE(program.Start(
      {std::string(TIMBRIST_BINARY_DIR) + "/timbrist", "--scale", "1", "--midi-out", "mt32sim",
       "--midi-in", "mt32sim", "--disk", s.Disk().string()},
      {{"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", leaks}}));
  std::string window;
  for (int i = 0; i < 200 && window.empty(); ++i) {
    std::istringstream(xvfbtest::Shell(xdotool + "search --name '^Timbrist$' 2>/dev/null")) >>
        window;
    if (window.empty()) SleepMs(50);
  }
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  const uint64_t shown = Monotonic();
  xvfbtest::Shell(xdotool + "windowfocus --sync " + window);
  auto key = [&](const std::string& name, int thenMs) {
    xvfbtest::Shell(xdotool + "key " + name);
    SleepMs(thenMs);
  };

  // The notice's two pages, 10 s each, then the information screen's 4 s
  // (the key waits in the keyboard buffer meanwhile), then I: the built-in
  // set-up, sent to the module.
  SleepUntil(shown, 10'200);
  key("Return", 0);
  SleepUntil(shown, 20'400);
  key("Return", 0);
  SleepUntil(shown, 24'500);
  key("i", 0);
  for (int i = 0; i < 200 && ProgramChangesReceived(arrivals) < 8; ++i) SleepMs(50);
  ASSERT_EQ(ProgramChangesReceived(arrivals), 8) << "the set-up sent, the SYSTEM menu waits";

  EXPECT_EQ(rig.module.Stop(SIGKILL), 128 + SIGKILL);
  for (int i = 0; i < 100 && rig.Ports().find("mt32sim:") != std::string::npos; ++i) SleepMs(20);
  ASSERT_EQ(rig.Ports().find("mt32sim:"), std::string::npos)
      << "the module's ports have left the server";
  // "MIDI PORT LOST !" for 2 s; Down then sends all-notes-off into the pulled cable.
  SleepMs(2'500);
  key("Down", 1'500);
  ASSERT_TRUE(program.Running()) << "the program goes on with the port gone";

  // The module again, with its memory as before; the program finds its
  // ports within about a second and says so for 2 s.
  ASSERT_TRUE(rig.RestartModule()) << "mt32sim up again";
  for (int i = 0; i < 100 && rig.Ports().find("Timbrist:MPU-401 out") == std::string::npos; ++i)
    SleepMs(50);
  SleepMs(2'500);
  key("t", 1'000);
  key("Right", 300);
  key("g", 0);
  for (int i = 0; i < 300 && TimbreRequestsReceived(arrivals) < 64; ++i) SleepMs(50);
  EXPECT_EQ(TimbreRequestsReceived(arrivals), 64) << "the whole bank asked for";
  SleepMs(1'000);
  // S, S, a name, Enter: bank 2 saved.
  key("s", 300);
  key("s", 300);
  key("G", 100);
  key("O", 100);
  key("T", 100);
  key("Return", 0);
  for (int i = 0; i < 100 && !s.HasDiskFile("GOT.BNK"); ++i) SleepMs(50);
  SleepMs(500);
  const std::string bank = s.DiskFile("GOT.BNK");
  ASSERT_EQ(bank.size(), 16384u) << "bank 2 saved";
  EXPECT_EQ(bank.substr(0, 10), "PADS-V1-01") << "slot 1 as the module holds it";
  EXPECT_EQ(bank.substr(10, 236), std::string(236, '\0'));
  EXPECT_EQ(bank.substr(256 * 63, 246), std::string(246, '\0')) << "slot 64";

  // Esc, Q, Y: an orderly end.
  SleepMs(2'500);
  key("Escape", 500);
  key("q", 300);
  key("y", 0);
  EXPECT_EQ(program.Wait(5'000), 0);
  EXPECT_EQ(program.Output().find("MPU-401 not found"), std::string::npos) << program.Output();
}

}  // namespace

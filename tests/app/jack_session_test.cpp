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

// The module's process killed in the SYSTEM menu: the program goes on waiting
// until a key makes it talk to the card, then ends on "MPU-401 not found" and,
// after one more key, with exit code 0.
TEST(JackSession, TheModuleKilledInTheSystemMenuEndsOnMpuNotFound) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  if (!xvfbtest::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  session::Session s;
  s.UseShippedDisk();
  const std::string arrivals = s.File("arrivals.txt").string();
  ASSERT_TRUE(rig.Start({"--arrivals", arrivals})) << "JACK and mt32sim up";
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

  // The notice's two pages, 10 s each, then the information screen's 4 s
  // (the key waits in the keyboard buffer meanwhile), then I: the built-in
  // set-up, sent to the module.
  SleepUntil(shown, 10'200);
  xvfbtest::Shell(xdotool + "key Return");
  SleepUntil(shown, 20'400);
  xvfbtest::Shell(xdotool + "key Return");
  SleepUntil(shown, 24'500);
  xvfbtest::Shell(xdotool + "key i");
  for (int i = 0; i < 200 && ProgramChangesReceived(arrivals) < 8; ++i) SleepMs(50);
  ASSERT_EQ(ProgramChangesReceived(arrivals), 8) << "the set-up sent, the SYSTEM menu waits";

  EXPECT_EQ(rig.module.Stop(SIGKILL), 128 + SIGKILL);
  for (int i = 0; i < 100 && rig.Ports().find("mt32sim:") != std::string::npos; ++i) SleepMs(20);
  ASSERT_EQ(rig.Ports().find("mt32sim:"), std::string::npos)
      << "the module's ports have left the server";
  SleepMs(200);
  ASSERT_TRUE(program.Running()) << "the program goes on until it talks to the card";

  // Down: the part cursor sends all-notes-off to the lost card; after the
  // driver's 1 s bound the program waits for a key on the text screen.
  xvfbtest::Shell(xdotool + "key Down");
  SleepMs(1'500);
  ASSERT_TRUE(program.Running()) << "MpuNotFound waits for a key";
  xvfbtest::Shell(xdotool + "key space");
  EXPECT_EQ(program.Wait(5'000), 0);
  EXPECT_NE(program.Output().find("**  MPU-401 not found  **    ( press any key to exit ) \n"),
            std::string::npos)
      << program.Output();
}

}  // namespace

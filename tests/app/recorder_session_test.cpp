// The session recorder end to end: the timbrist program in its window on an X
// server of its own (Xvfb), its card on a JACK server of the test's own with
// mt32sim behind its MIDI out and a keyboard of the test's own at its MIDI in.
// A user's session (keys from xdotool, a mouse drag, notes from the keyboard,
// a screenshot) is recorded, then played headless with the simulated module:
// the same messages leave the card and the same screen is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/midiport/midi_port.h"
#include "tests/app/session_harness.h"
#include "tests/editing/golden_harness.h"
#include "tests/midi/jack_rig.h"
#include "tests/platform/hosts/xvfb_harness.h"

namespace {

namespace fs = std::filesystem;
using jacktest::Monotonic;
using jacktest::SleepMs;

// The messages mt32sim noted as received, without their times.
std::vector<std::string> Arrivals(const std::string& path) {
  std::vector<std::string> messages;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (const size_t space = line.find(' '); space != std::string::npos)
      messages.push_back(line.substr(space + 1));
  return messages;
}

int ProgramChanges(const std::vector<std::string>& messages) {
  int count = 0;
  for (const std::string& m : messages) count += m.size() == 5 && m[0] == 'C';
  return count;
}

void SleepUntil(uint64_t start, int ms) {
  const uint64_t at = start + static_cast<uint64_t>(ms) * 1000, now = Monotonic();
  if (at > now) SleepMs(static_cast<int>((at - now) / 1000));
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RecorderSession, AWindowSessionPlayedHeadlessSendsTheSameMessagesAndShowsTheSameScreen) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  if (!xvfbtest::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  session::Session s;
  s.UseShippedDisk();
  const std::string arrivals = s.File("arrivals.txt").string();
  const std::string recording = s.File("take.txt").string();
  ASSERT_TRUE(rig.Start({"--arrivals", arrivals})) << "JACK and mt32sim up";
  std::string why;
  std::unique_ptr<pc::MidiLink> keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
  ASSERT_TRUE(keyboard) << why;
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
       "--midi-in", "keyboard", "--disk", s.Disk().string(), "--record", recording},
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

  // Through the notice (two pages of 10 s, the information screen's 4 s) to
  // INITIALIZE's I: the built-in set-up goes to the module.
  SleepUntil(shown, 10'300);
  xvfbtest::Shell(xdotool + "key Return");
  SleepUntil(shown, 20'600);
  xvfbtest::Shell(xdotool + "key Return");
  SleepUntil(shown, 24'800);
  xvfbtest::Shell(xdotool + "key i");
  for (int i = 0; i < 200 && ProgramChanges(Arrivals(arrivals)) < 8; ++i) SleepMs(50);
  ASSERT_EQ(ProgramChanges(Arrivals(arrivals)), 8) << "the set-up sent, the SYSTEM menu waits";
  SleepMs(500);

  // A note from the keyboard on part 1's channel, then on part 2's.
  keyboard->Send({0x90, 0x3C, 0x64}, 0);
  SleepMs(300);
  keyboard->Send({0x80, 0x3C, 0x40}, 0);
  SleepMs(300);
  xvfbtest::Shell(xdotool + "key Down");
  SleepMs(300);
  keyboard->Send({0x90, 0x40, 0x50}, 0);
  SleepMs(200);
  keyboard->Send({0x80, 0x40, 0x00}, 0);
  SleepMs(300);

  // The master editor, and its reverb level dragged up with the mouse: the
  // value's cell (column 57, row 11 of the 640 x 350 screen) is at window
  // pixel (460, 202) in the 640 x 480 window.
  xvfbtest::Shell(xdotool + "key Right");
  SleepMs(300);
  xvfbtest::Shell(xdotool + "key space");
  SleepMs(800);
  xvfbtest::Shell(xdotool + "mousemove --window " + window +
                  " 460 202 sleep 0.3 mousedown 1 sleep 0.3 " + "mousemove --window " + window +
                  " 460 195 sleep 0.3 mousemove --window " + window +
                  " 460 186 sleep 0.3 mouseup 1");
  SleepMs(600);
  xvfbtest::Shell(xdotool + "key F12");
  SleepMs(600);
  const fs::path windowShot = s.File("take-1.png");
  EXPECT_TRUE(fs::exists(windowShot)) << "F12 wrote the window's screen beside the recording";
  xvfbtest::Shell(xdotool + "key Escape");
  SleepMs(400);
  xvfbtest::Shell(xdotool + "key q");
  SleepMs(400);
  xvfbtest::Shell(xdotool + "key y");
  EXPECT_EQ(program.Wait(10'000), 0);
  SleepMs(300);  // the last messages reach mt32sim
  keyboard.reset();
  const std::vector<std::string> sent = Arrivals(arrivals);
  EXPECT_EQ(rig.module.Stop(), 0);

  const std::string script = session::ReadAll(recording);
  for (const char* line :
       {"\nmidi 90 3C 64\n", "\nmidi 80 40 00\n", "\ndown left\n", "\nkey Down\n",
        "\nscreenshot take-1\n", "# the PC was switched off here, exit code 0"})
    EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;

  // The recording played on a fresh copy of the disk, with the simulated module.
  session::Session replay;
  replay.UseShippedDisk();
  const session::Outcome played = replay.Run(script, {"--module", "sim"});
  EXPECT_EQ(played.code, 0) << played.Text();
  const std::vector<std::string> out = played.Lines("midi-out");
  EXPECT_EQ(out, sent) << "the replay's messages against those mt32sim received";
  // Not a vacuous match: the notes forwarded on parts 1 and 2 (channels 2, 3)
  // and the dragged reverb level are among them.
  for (const char* message : {"91 3C 64", "81 3C 40", "92 40 50", "82 40 00"})
    EXPECT_TRUE(Contains(out, message)) << message << " in the replay's output";
  const auto level = std::find_if(out.begin(), out.end(), [](const std::string& m) {
    return m.rfind("F0 41 10 16 12 10 00 03 ", 0) == 0;  // REVERB LEVEL, as a drag step sends it
  });
  EXPECT_NE(level, out.end()) << "the drag changed the reverb level\n" << script;

  const golden::Picture inWindow = golden::LoadPng(windowShot.string());
  const golden::Picture replayed = golden::LoadPng(replay.File("take-1.png").string());
  ASSERT_FALSE(inWindow.rgb.empty());
  EXPECT_EQ(inWindow.width, replayed.width);
  EXPECT_EQ(inWindow.height, replayed.height);
  EXPECT_TRUE(inWindow.rgb == replayed.rgb) << "the same screen in the window and the replay";
}

}  // namespace

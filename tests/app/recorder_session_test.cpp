// The session recorder end to end: the timbrist program in its window on an X
// server of its own (Xvfb), its card on a JACK server of the test's own with
// mt32sim behind its MIDI out and a keyboard of the test's own at its MIDI in.
// A user's session (keys from xdotool, a mouse drag, notes from the keyboard,
// a screenshot) is recorded, then played headless with the simulated module:
// the same messages leave the card and the same screen is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/midiport/midi_port.h"
#include "tests/app/session_harness.h"
#include "tests/editing/golden_harness.h"
#include "tests/midi/jack_rig.h"
#include "tests/platform/hosts/window_screens.h"

namespace {

namespace fs = std::filesystem;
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

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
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
key Right
wait 300
key Space
wait 800
screenshot master
key Esc
wait 400
screenshot back
key q
wait 400
screenshot quit
)";

using xvfbtest::kCommandLine;
using xvfbtest::kNoticeText;
using xvfbtest::kStatusChannel;
using xvfbtest::Step;

TEST(RecorderSession, AWindowSessionPlayedHeadlessSendsTheSameMessagesAndShowsTheSameScreen) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  if (!xvfbtest::HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  session::Session s;
  s.UseShippedDisk();
  const std::string arrivals = s.File("arrivals.txt").string();
  const std::string recording = s.File("take.txt").string();

  session::Session reference;
  reference.UseShippedDisk();
  const session::Outcome drawn = reference.Run(kReferenceScript, {"--module", "sim"});
  ASSERT_EQ(drawn.code, 3) << drawn.Text();
  auto shot = [&](const char* name) { return reference.File(std::string(name) + ".png").string(); };
  xvfbtest::ExpectEachStepTellsApart(
      shot, {Step{"page1", "page2", kNoticeText}, Step{"page2", "initialize", kCommandLine},
             Step{"initialize", "system", kCommandLine}, Step{"system", "down", kStatusChannel},
             Step{"down", "master", kCommandLine}, Step{"master", "back", kCommandLine},
             Step{"back", "quit", kCommandLine}});

  ASSERT_TRUE(rig.Start({"--arrivals", arrivals})) << "JACK and mt32sim up";
  std::string why;
  std::unique_ptr<pc::MidiLink> keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
  ASSERT_TRUE(keyboard) << why;
  xvfbtest::Xvfb x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start";
  xvfbtest::ProgramWindow program;
  ASSERT_TRUE(program.Start(x,
                            {"--midi-out", "mt32sim", "--midi-in", "keyboard", "--disk",
                             s.Disk().string(), "--record", recording},
                            s.File("").string()))
      << "no window named Timbrist";
  const std::string window = program.window();
  auto shows = [&](const char* name, const xvfbtest::Band& band) {
    return program.Shows(shot(name), band);
  };
  auto arrived = [&](const std::string& message) {
    return xvfbtest::WaitUntil([&] { return Contains(Arrivals(arrivals), message); }, 20);
  };

  // Through the notice (two pages of 10 s; a key typed meanwhile waits for
  // the page's end), the information screen, to INITIALIZE's I: the
  // built-in set-up goes to the module.
  ASSERT_TRUE(shows("page1", kNoticeText)) << "the notice's first page";
  program.Xdotool("key Return");
  ASSERT_TRUE(shows("page2", kNoticeText)) << "the notice's second page";
  program.Xdotool("key Return");
  ASSERT_TRUE(shows("initialize", kCommandLine)) << "the INITIALIZE menu";
  program.Xdotool("key i");
  ASSERT_TRUE(xvfbtest::WaitUntil([&] { return ProgramChanges(Arrivals(arrivals)) == 8; }, 20))
      << "the set-up sent";
  ASSERT_TRUE(shows("system", kCommandLine)) << "the SYSTEM menu";

  // A note from the keyboard on part 1's channel, then on part 2's: each
  // waits for the one before to reach the module through the thru.
  keyboard->Send({0x90, 0x3C, 0x64}, 0);
  ASSERT_TRUE(arrived("91 3C 64"));
  keyboard->Send({0x80, 0x3C, 0x40}, 0);
  ASSERT_TRUE(arrived("81 3C 40"));
  program.Xdotool("key Down");
  ASSERT_TRUE(shows("down", kStatusChannel)) << "part 2's channel in the status box";
  keyboard->Send({0x90, 0x40, 0x50}, 0);
  ASSERT_TRUE(arrived("92 40 50"));
  keyboard->Send({0x80, 0x40, 0x00}, 0);
  ASSERT_TRUE(arrived("82 40 00"));

  // The master editor, and its reverb level dragged up with the mouse: the
  // value's cell (column 57, row 11 of the 640 x 350 screen) is at window
  // pixel (460, 202) in the 640 x 480 window. The hand moves and holds the
  // button a while between the steps, as a hand does.
  program.Xdotool("key Right key space");
  ASSERT_TRUE(shows("master", kCommandLine)) << "the master editor";
  program.Xdotool("mousemove --window " + window + " 460 202 sleep 0.3 mousedown 1 sleep 0.3 " +
                  "mousemove --window " + window + " 460 195 sleep 0.3 mousemove --window " +
                  window + " 460 186 sleep 0.3 mouseup 1");
  ASSERT_TRUE(xvfbtest::WaitUntil(
      [&] {
        for (const std::string& m : Arrivals(arrivals))
          if (m.rfind("F0 41 10 16 12 10 00 03 ", 0) == 0) return true;
        return false;
      },
      20))
      << "the drag changed the reverb level";
  const fs::path windowShot = s.File("take-1.png");
  program.Xdotool("key F12");
  EXPECT_TRUE(
      xvfbtest::WaitUntil([&] { return !golden::LoadPng(windowShot.string()).rgb.empty(); }, 20))
      << "F12 wrote the window's screen beside the recording";
  program.Xdotool("key Escape");
  ASSERT_TRUE(shows("back", kCommandLine)) << "the SYSTEM menu";
  program.Xdotool("key q");
  ASSERT_TRUE(shows("quit", kCommandLine)) << "the question whether to quit";
  program.Xdotool("key y");
  EXPECT_EQ(program.program.Wait(10'000), 0);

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
  // The last messages the window's program sent reach mt32sim.
  xvfbtest::WaitUntil([&] { return Arrivals(arrivals).size() >= out.size(); }, 20);
  keyboard.reset();
  const std::vector<std::string> sent = Arrivals(arrivals);
  EXPECT_EQ(rig.module.Stop(), 0);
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

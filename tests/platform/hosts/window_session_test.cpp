// The whole program in its window on a real X server (Xvfb), driven as a
// user drives it: keys through the notice, the command line's hot letters
// clicked with the mouse, and the window's close button, which asks before
// the PC is switched off.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "frame/startup.h"
#include "tests/platform/hosts/close_request.h"
#include "tests/platform/hosts/window_screens.h"
#include "tests/platform/hosts/xvfb_harness.h"
#include "tests/platform/pc_harness.h"

namespace {

using namespace xvfbtest;

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The close question's window, by its title; empty when it did not show
// within 5 s.
std::string QuestionWindow(const Xvfb& server) {
  std::string window;
  for (auto end = Clock::now() + std::chrono::seconds(5); window.empty() && Clock::now() < end;) {
    window = TopLevelWindowNamed(server.display(), "Switch the PC off?");
    if (window.empty()) Pause(50);
  }
  return window;
}

// The window's close button clicked: the question's window, or empty when
// none was asked.
std::string CloseWindow(const Xvfb& server, const std::string& window) {
  if (!RequestClose(server.display(), window)) return "";
  return QuestionWindow(server);
}

// The child has not ended (it is left to be reaped by its Wait).
bool StillRunning(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// A key into the close question until its window is gone: on a busy machine
// the key can come before the box takes input, and the box would stay,
// holding the program. False when it stayed through ten tries.
bool Answer(const WindowChild& child, const Xvfb& server, const std::string& question,
            const std::string& key) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    child.Xdotool("windowfocus --sync " + question + " key " + key);
    for (auto end = Clock::now() + std::chrono::milliseconds(500); Clock::now() < end; Pause(50))
      if (TopLevelWindowNamed(server.display(), "Switch the PC off?").empty()) return true;
  }
  return false;
}

// A left click at a text cell of the command line: the window shows the
// 640 x 350 screen of VGA stretched to 640 x 480 at scale 1, and a command
// word's letter is hit on the mouse row above its text row. The button is
// held for 0.2 s, as a hand holds it.
void ClickCell(const WindowChild& child, const std::string& window, int column, int row) {
  const int x = column * 8 + 4;
  const int y = ((row - 1) * 14 + 7) * 480 / 350;
  child.Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                " mousedown 1 sleep 0.2 mouseup 1");
}

// The screens the program shows on the way through the notice to the SYSTEM
// menu and its part editor, as the headless host draws them for the same
// keys: what the window test waits for.
const char* const kMenusScript = R"(wait 1000
screenshot page1
wait 9500
key Enter
wait 1000
screenshot page2
wait 10000
key Enter
wait 10500
screenshot initialize
key i
wait 2000
screenshot system
key Space
wait 500
screenshot editor
key Up
wait 300
key Esc
wait 800
screenshot back
mouse 580 301
down left
wait 200
up
wait 1000
screenshot exit
)";

// Beside the bands that tell the first screens apart (xvfbtest's), part 1's
// program number in the parts list, inside a box with a plain background
// (the dithered one around it changes its pattern where the window's
// stretch repeats a row).
const Band kPartOneProgram{30, 40, 120, 184};

// Through the notice and INITIALIZE to the SYSTEM menu (no MIDI port: DEMO
// mode). Only a changed set-up makes closing the window ask; going back
// leaves the program running as it was. Then clicks on the command line's
// <Q>uit and <Y>es end the program in order. Each key or click waits for
// the screen that the one before it brings.
TEST(WindowHost, TheMenusAnswerClicksAndClosingTheWindowAsksFirst) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  pctest::ScratchDir dir;
  std::filesystem::copy_file(std::filesystem::path(TIMBRIST_SOURCE_DIR) / "disk" / "INITBANK.BNK",
                             dir.path() / "INITBANK.BNK");
  const std::string shots = (dir.path() / "screens").string();
  std::filesystem::create_directory(shots);
  const pctest::HeadlessResult reference =
      pctest::RunHeadless(kMenusScript, TimbristMain, {"--screens", shots});
  ASSERT_EQ(reference.code, 3) << reference.LogText();
  auto shot = [&](const char* name) { return shots + "/" + name + ".png"; };
  // Each wait below is for a screen that its band tells from the one before.
  ExpectEachStepTellsApart(
      shot, {Step{"page1", "page2", kNoticeText}, Step{"page2", "initialize", kCommandLine},
             Step{"initialize", "system", kCommandLine}, Step{"system", "editor", kCommandLine},
             Step{"system", "back", kPartOneProgram}, Step{"editor", "back", kCommandLine},
             Step{"back", "exit", kCommandLine}});

  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WindowChild child(server, TimbristMain);
  ASSERT_TRUE(child.Started());
  const std::string window = child.FocusWindow();
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  auto shows = [&](const char* name, const Band& band) {
    return WaitForScreen(server.display(), window, shot(name), band);
  };

  // The notice's two pages (10 s each; a key typed meanwhile waits for the
  // end of the page), the information screen (4 s), the DEMO notice (5 s),
  // INITIALIZE's I.
  ASSERT_TRUE(shows("page1", kNoticeText)) << "the notice's first page";
  child.Xdotool("key Return");
  ASSERT_TRUE(shows("page2", kNoticeText)) << "the notice's second page";
  child.Xdotool("key Return");
  ASSERT_TRUE(shows("initialize", kCommandLine)) << "the INITIALIZE menu";
  child.Xdotool("key i");
  ASSERT_TRUE(shows("system", kCommandLine)) << "the SYSTEM menu";

  // Part 1's program one up in the part editor: the set-up is no longer the
  // one INITIALIZE put in, and closing the window asks.
  child.Xdotool("key space");
  ASSERT_TRUE(shows("editor", kCommandLine)) << "the part editor";
  child.Xdotool("key Up key Escape");
  ASSERT_TRUE(shows("back", kPartOneProgram)) << "part 1's program one up in the parts list";
  ASSERT_TRUE(shows("back", kCommandLine)) << "back in the SYSTEM menu";
  const std::string question = CloseWindow(server, window);
  ASSERT_FALSE(question.empty()) << "closing the window with a changed set-up asked nothing";
  ASSERT_TRUE(Answer(child, server, question, "Escape")) << "the question stayed";
  child.Xdotool("windowfocus --sync " + window);

  // Back in the SYSTEM menu, which waits with its part cursor blinking.
  const double percent = CpuPercent(child.pid());
  std::printf(
      "window host at the SYSTEM menu, part cursor blinking: %.2f %% of one core over %.1f s\n",
      percent, MeasureSeconds());
  RecordProperty("system_menu_cpu_percent", std::to_string(percent));
  EXPECT_TRUE(StillRunning(child.pid())) << "going back switched the PC off";

  // "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit" from column 39: Q at 72; then
  // " Exit ?  <Y>es,  <N>o": Y at 49.
  // The command wait takes a click only after a poll has seen the button up
  // since the last one (ClickHeld). The release of the <Q> click falls in the
  // pause after a hot key; when the <Y> press comes before the prompt's wait
  // first polls, no poll sees the button up between them and the click is
  // not taken (once in three runs on two cores). Until the mouse keeps a
  // release for the next poll, as it is to keep a short press, a click not
  // answered is made again.
  bool asked = false;
  for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
    ClickCell(child, window, 72, 22);
    asked = WaitForScreen(server.display(), window, shot("exit"), kCommandLine, 5);
  }
  ASSERT_TRUE(asked) << "the question whether to quit";
  bool ended = false;
  for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
    ClickCell(child, window, 49, 22);
    for (auto end = Clock::now() + std::chrono::seconds(5); !ended && Clock::now() < end; Pause(20))
      ended = !StillRunning(child.pid());
  }
  const int status = child.Wait(20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// With nothing unsaved (the notice is still up) closing the window switches
// the PC off at once, without a question.
TEST(WindowHost, ClosingTheWindowWithNothingUnsavedSwitchesOffAtOnce) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  pctest::ScratchDir dir;
  WindowChild child(server, TimbristMain);
  ASSERT_TRUE(child.Started());
  const std::string window = child.FocusWindow();
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  const auto closed = Clock::now();
  ASSERT_TRUE(RequestClose(server.display(), window));
  const int status = child.Wait(20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(Clock::now() - closed, std::chrono::seconds(5)) << "the notice was not waited out";
}

// The way to the SYSTEM menu, then the master editor's volume one down.
const char* const kMasterScript = R"(wait 1000
screenshot page1
wait 9500
key Enter
wait 1000
screenshot page2
wait 10000
key Enter
wait 10500
screenshot initialize
key i
wait 2000
screenshot system
key Right
wait 300
key Space
wait 500
screenshot editor
key Down
wait 300
key Esc
wait 800
screenshot back
)";

// Switching off from the close question ends the PC at once: the question
// comes once the master volume has been changed in the master editor.
TEST(WindowHost, ClosingTheWindowAndConfirmingSwitchesThePcOff) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  pctest::ScratchDir dir;
  std::filesystem::copy_file(std::filesystem::path(TIMBRIST_SOURCE_DIR) / "disk" / "INITBANK.BNK",
                             dir.path() / "INITBANK.BNK");
  const std::string shots = (dir.path() / "screens").string();
  std::filesystem::create_directory(shots);
  const pctest::HeadlessResult reference =
      pctest::RunHeadless(kMasterScript, TimbristMain, {"--screens", shots});
  ASSERT_EQ(reference.code, 3) << reference.LogText();
  auto shot = [&](const char* name) { return shots + "/" + name + ".png"; };
  EXPECT_GT(
      Difference(ShotBand(shot("system"), kCommandLine), ShotBand(shot("editor"), kCommandLine)),
      3 * kSameScreen)
      << "the master editor's prompt tells it from the SYSTEM menu";

  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WindowChild child(server, TimbristMain);
  ASSERT_TRUE(child.Started());
  const std::string window = child.FocusWindow();
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  auto shows = [&](const char* name, const Band& band) {
    return WaitForScreen(server.display(), window, shot(name), band);
  };
  ASSERT_TRUE(shows("page1", kNoticeText)) << "the notice's first page";
  child.Xdotool("key Return");
  ASSERT_TRUE(shows("page2", kNoticeText)) << "the notice's second page";
  child.Xdotool("key Return");
  ASSERT_TRUE(shows("initialize", kCommandLine)) << "the INITIALIZE menu";
  child.Xdotool("key i");
  ASSERT_TRUE(shows("system", kCommandLine)) << "the SYSTEM menu";
  // The master editor: volume one down.
  child.Xdotool("key Right key space");
  ASSERT_TRUE(shows("editor", kCommandLine)) << "the master editor";
  child.Xdotool("key Down key Escape");
  ASSERT_TRUE(shows("back", kCommandLine)) << "back in the SYSTEM menu";
  const std::string question = CloseWindow(server, window);
  ASSERT_FALSE(question.empty()) << "closing the window asked nothing";
  const auto asked = Clock::now();
  EXPECT_TRUE(Answer(child, server, question, "Return")) << "the question stayed";
  const int status = child.Wait(20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5)) << "switching off took its time";
}

}  // namespace

// The whole program in its window on a real X server (Xvfb), driven as a
// user drives it: keys through the notice, the command line's hot letters
// clicked with the mouse, and the window's close button, which asks before
// the PC is switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "frame/startup.h"
#include "tests/platform/hosts/close_request.h"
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

bool StillRunning(pid_t pid) {
  return ::waitpid(pid, nullptr, WNOHANG) == 0;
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
// word's letter is hit on the mouse row above its text row.
void ClickCell(const WindowChild& child, const std::string& window, int column, int row) {
  const int x = column * 8 + 4;
  const int y = ((row - 1) * 14 + 7) * 480 / 350;
  child.Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                " mousedown 1 sleep 0.2 mouseup 1");
}

// Through the notice and INITIALIZE to the SYSTEM menu (no MIDI port: DEMO
// mode), a change of the set-up in one of its editors, then the window's
// close button: the PC asks before it is switched off. Going back leaves the
// program running as it was, and clicks on the command line's <Q>uit and
// <Y>es end it in order; confirming switches it off at once.
TEST(WindowHost, ClosingTheWindowWithAChangedSetUpAsksFirst) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  struct Case {
    const char* what;
    const char* change;  // xdotool's keys, from the SYSTEM menu and back to it
    const char* answer;  // the key into the close question
    bool switchesOff;
  };
  const Case cases[] = {
      {"part 1's program one up in the part editor, then going back",
       "key space sleep 0.5 key Up sleep 0.3 key Escape", "Escape", false},
      {"the master volume one down in the master editor, then switching off",
       "key Right sleep 0.3 key space sleep 0.5 key Down sleep 0.3 key Escape", "Return", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Xvfb server;
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    pctest::ScratchDir dir;
    std::filesystem::copy_file(std::filesystem::path(TIMBRIST_SOURCE_DIR) / "disk" / "INITBANK.BNK",
                               dir.path() / "INITBANK.BNK");
    WindowChild child(server, TimbristMain);
    ASSERT_TRUE(child.Started());
    const std::string window = child.FocusWindow();
    ASSERT_FALSE(window.empty()) << "no window named Timbrist";

    // The notice's two pages (10 s each, then a key), the information screen
    // (4 s), the DEMO notice (5 s), INITIALIZE's I.
    Pause(10300);
    child.Xdotool("key Return");
    Pause(10300);
    child.Xdotool("key Return");
    Pause(10000);
    child.Xdotool("key i");
    Pause(2000);

    // The set-up is no longer the one INITIALIZE put in: closing the window asks.
    child.Xdotool(c.change);
    Pause(800);
    const std::string question = CloseWindow(server, window);
    ASSERT_FALSE(question.empty()) << "closing the window with a changed set-up asked nothing";
    const auto asked = Clock::now();
    ASSERT_TRUE(Answer(child, server, question, c.answer)) << "the question stayed";
    if (c.switchesOff) {
      const int status = child.Wait(20);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5)) << "switching off took its time";
      continue;
    }
    Pause(500);
    EXPECT_TRUE(StillRunning(child.pid())) << "going back switched the PC off";
    child.Xdotool("windowfocus --sync " + window);
    Pause(1000);

    // Back in the SYSTEM menu, which waits with its part cursor blinking.
    const double percent = CpuPercent(child.pid());
    std::printf(
        "window host at the SYSTEM menu, part cursor blinking: %.2f %% of one core over %.1f s\n",
        percent, MeasureSeconds());
    RecordProperty("system_menu_cpu_percent", std::to_string(percent));

    // "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit" from column 39: Q at 72; then
    // " Exit ?  <Y>es,  <N>o": Y at 49.
    ClickCell(child, window, 72, 22);
    Pause(1000);
    ClickCell(child, window, 49, 22);
    const int status = child.Wait(20);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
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

}  // namespace

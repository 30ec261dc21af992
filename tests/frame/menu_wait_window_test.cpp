// The menus' command wait in the window host on a real X server (Xvfb): the
// processor time the program uses while it waits there for a key, with the
// MIDI input monitor polling the simulated module's card and the mouse on
// every pass, measured over TIMBRIST_IDLE_SECONDS (default 1) and printed;
// scripts/idle-cpu runs this with 10 s for the measurement.
#include <gtest/gtest.h>

#include "input/command_wait.h"
#include "mouse/mouse.h"
#include "screen/message_line.h"
#include "tests/midi/midi_harness.h"
#include "tests/platform/hosts/xvfb_harness.h"

namespace {

using namespace xvfbtest;

// The SYSTEM menu's wait with its part cursor (window 22) blinking, or the
// TIMBRE menu's without a window; the key it gets is printed.
void MenuWaitProgram(int16_t window) {
  miditest::FreshProgramState(true);
  pc::Options sim;
  sim.module = "sim";
  std::string error;
  pc::TheMachine().card = pc::MakeCard(sim, error);
  miditest::StartDriver();
  MouseDetect();
  MouseReset();
  DefineWindow(22, 1, RowY(2), 1, RowY(4));
  ShowMessage("SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
  pc::ConsoleWriteLine(mpuState.MpuPresent ? "ready" : "no card");
  WaitCommandKey(window);
  char key[16];
  std::snprintf(key, sizeof key, "key %02X", inputState.LastKey);
  pc::ConsoleWriteLine(key);
}

TEST(WindowHost, ProcessorTimeInTheMenuWaitWithTheMonitor) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  for (int16_t window : {int16_t{22}, int16_t{0}}) {
    const char* const doing = window ? "blinking part cursor" : "no cursor";
    WindowChild child(server, [window] { MenuWaitProgram(window); },
                      {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Line("ready"), "ready");
    ASSERT_FALSE(child.FocusWindow().empty()) << "no window named Timbrist";
    const double percent = CpuPercent(child.pid());
    std::printf("window host in the menu wait (monitor, %s): %.2f %% of one core over %.1f s\n",
                doing, percent, MeasureSeconds());
    RecordProperty(window ? "menu_wait_idle_cpu_percent" : "menu_wait_no_cursor_idle_cpu_percent",
                   std::to_string(percent));
    child.Xdotool("key l");
    EXPECT_EQ(child.Line("key "), "key 4C") << doing;
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

}  // namespace

// The partial page in the window host on a real X server (Xvfb): the
// processor time the program uses while it waits for a key there, and while
// the time bar runs, measured over TIMBRIST_IDLE_SECONDS (default 1) and
// printed; scripts/idle-cpu runs this with 10 s for the measurement.
#include <gtest/gtest.h>

#include <algorithm>

#include "midi/mpu_driver.h"
#include "tests/platform/hosts/close_request.h"
#include "tests/platform/hosts/xvfb_harness.h"
#include "tests/timbre/timbre_harness.h"

namespace {

using namespace xvfbtest;

// Partial 1 of the test timbre on its page, in DEMO mode (no card), with
// the audition on channel 1.
void PartialPageProgram() {
  pagestest::StartAndBuildPages();
  mpuState.MpuPresent = 0;
  mpuState.CurrentChannel = 0;
  tbtest::LoadTestTimbre();
  timbreEditorState.PartialPageActive = true;
  editingState.KeysEnabled = true;
  pc::ConsoleWriteLine("partial");
  EditPartial(1);
  pc::ConsoleWriteLine("left");
}

TEST(TimbreWindow, ProcessorTimeOnThePartialPageAndWhileTheTimeBarRuns) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WindowChild child(server, PartialPageProgram, {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(child.Started());
  ASSERT_EQ(child.Line("partial"), "partial");
  const std::string window = child.FocusWindow();
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  // The page drawn: the window shows more than one colour.
  auto picture = [&] { return WindowPixels(server.display(), window, 0, 0, 640, 480); };
  auto drawn = [](const std::vector<uint32_t>& p) {
    return !p.empty() &&
           std::any_of(p.begin(), p.end(), [&](uint32_t colour) { return colour != p.front(); });
  };
  std::vector<uint32_t> page = picture();
  for (auto end = Clock::now() + std::chrono::seconds(20); !drawn(page) && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the next look
    page = picture();
  }
  ASSERT_TRUE(drawn(page)) << "the partial page drawn";

  const double waiting = CpuPercent(child.pid());
  std::printf("partial page waiting for a key: %.2f %% of one core over %.1f s\n", waiting,
              MeasureSeconds());
  RecordProperty("partial_page_idle_cpu_percent", std::to_string(waiting));

  // The time bar on and a note: the bar runs 512 steps of 30 ms, longer
  // than the measurement.
  child.Xdotool("key F4 3");
  // The bar runs when the picture moves on from the page as it waited.
  bool moved = false;
  for (auto end = Clock::now() + std::chrono::seconds(20); !moved && Clock::now() < end;) {
    moved = picture() != page;
    if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the next look
  }
  ASSERT_TRUE(moved) << "the time bar running";
  const double running = CpuPercent(child.pid());
  std::printf("time bar running: %.2f %% of one core over %.1f s\n", running, MeasureSeconds());
  RecordProperty("time_bar_cpu_percent", std::to_string(running));

  // Esc stops the bar and is taken; the next one leaves the page.
  child.Xdotool("key Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Xdotool("key Escape");
  EXPECT_EQ(child.Line("left"), "left");
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

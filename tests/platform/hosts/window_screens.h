// Waiting for the program's window to show a screen, as the headless host
// shows it for the same keys: the tests that drive the window wait for its
// reaction instead of pausing. The window shows the 640 x 350 screen
// stretched to 640 x 480 (rows repeated, columns as they are), so a band of
// rows is compared column by column: the colours down each column of the
// band with repeats taken out, which the stretch leaves as they are.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/editing/golden_harness.h"
#include "tests/platform/child_process.h"
#include "tests/platform/hosts/close_request.h"
#include "tests/platform/hosts/xvfb_harness.h"

namespace xvfbtest {

// Rows `top` to `bottom` (of the 640 x 350 screen), columns `left` to
// `right` - 1.
struct Band {
  int top, bottom, left = 0, right = 640;
};

using ColumnColours = std::vector<std::vector<uint32_t>>;

inline ColumnColours Columns(const std::vector<uint32_t>& rgb, int width, int firstRow, int lastRow,
                             const Band& band) {
  ColumnColours columns(static_cast<size_t>(band.right - band.left));
  for (int y = firstRow; y <= lastRow; ++y)
    for (int x = band.left; x < band.right; ++x) {
      std::vector<uint32_t>& column = columns[static_cast<size_t>(x - band.left)];
      const uint32_t colour =
          rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (column.empty() || column.back() != colour) column.push_back(colour);
    }
  return columns;
}

// The band of a screenshot the headless host wrote.
inline ColumnColours ShotBand(const std::string& png, const Band& band) {
  const golden::Picture picture = golden::LoadPng(png);
  if (picture.width != 640 || picture.height != 350) return {};
  return Columns(picture.rgb, 640, band.top, band.bottom, band);
}

// The band as the window shows it now (its rows stretched by 480 / 350; the
// rows at the band's edges are left out, which way the stretch rounds them).
inline ColumnColours WindowBand(const std::string& display, const std::string& window,
                                const Band& band) {
  const int top = (band.top * 480 + 349) / 350 + 1, bottom = ((band.bottom + 1) * 480) / 350 - 2;
  const std::vector<uint32_t> rgb = WindowPixels(display, window, 0, top, 640, bottom - top + 1);
  if (rgb.empty()) return {};
  return Columns(rgb, 640, 0, bottom - top, band);
}

// The share of columns whose colours differ (1 when the sizes do).
inline double Difference(const ColumnColours& a, const ColumnColours& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return static_cast<double>(differ) / static_cast<double>(a.size());
}

// Two bands show the same screen when no more than this share of their
// columns differ (a column at an edge of the band may: the stretch rounds
// rows there either way). Different screens differ in a far greater share.
constexpr double kSameScreen = 0.04;

// The bands that tell the program's first screens apart (inside boxes with a
// plain background): the notice's text, the command line, the status box's
// channel.
inline constexpr Band kNoticeText{180, 320, 140, 575};
inline constexpr Band kCommandLine{292, 306, 312, 622};
inline constexpr Band kStatusChannel{316, 328, 60, 76};

// Two screenshots of a reference run, one after the other, and the band in
// which the later one shows what the window is waited for.
struct Step {
  const char *before, *after;
  Band band;
};

// Each step's two screenshots differ in its band, so that a wait for the
// later screen cannot end on the earlier one; `shot` names a screenshot's
// file.
template <class ShotFile>
void ExpectEachStepTellsApart(const ShotFile& shot, std::initializer_list<Step> steps) {
  for (const Step& step : steps)
    EXPECT_GT(
        Difference(ShotBand(shot(step.before), step.band), ShotBand(shot(step.after), step.band)),
        3 * kSameScreen)
        << step.before << " and " << step.after << " look alike in their band";
}

// Waits until `until` holds, looking again every 20 ms; false when it still
// does not after `seconds`.
template <class Until>
bool WaitUntil(const Until& until, int seconds) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
       !until() && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the next look
  return until();
}

// Waits until the window's band shows what the screenshot's does; false
// when it has not after `seconds`, the last resort for a program that does
// not react.
inline bool WaitForScreen(const std::string& display, const std::string& window,
                          const std::string& png, const Band& band, int seconds = 60) {
  const ColumnColours want = ShotBand(png, band);
  if (want.empty()) return false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
       std::chrono::steady_clock::now() < end;) {
    const ColumnColours got = WindowBand(display, window, band);
    if (Difference(got, want) <= kSameScreen) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the next look at the window
  }
  return false;
}

// The timbrist program itself in its window (scale 1) on the server's
// display, as a process of its own with these options: its standard output
// and error on the pipe that `program` reads, its window found and focused.
// SDL's X11 video start leaves a buffer of the D-Bus library unfreed; the
// sanitizer build's leak check passes over that library in this run.
class ProgramWindow {
 public:
  bool Start(const Xvfb& server, const std::vector<std::string>& options,
             const std::string& scratchDir) {
    display_ = server.display();
    const std::string suppressions = scratchDir + "/lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string leaks =
        (lsan ? std::string(lsan) + ":" : std::string()) + "suppressions=" + suppressions;
    std::vector<std::string> argv = {std::string(TIMBRIST_BINARY_DIR) + "/timbrist", "--scale",
                                     "1"};
    argv.insert(argv.end(), options.begin(), options.end());
    program.ReadErrorsToo();
    if (!program.Start(
            argv, {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", leaks}}))
      return false;
    for (auto end = Clock::now() + std::chrono::seconds(20);
         window_.empty() && Clock::now() < end && program.Running();) {
      std::istringstream(Xdotool("search --name '^Timbrist$' 2>/dev/null")) >> window_;
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window_.empty()) return false;
    Xdotool("windowfocus --sync " + window_);
    return true;
  }
  const std::string& window() const { return window_; }
  // xdotool with these arguments on the program's display.
  std::string Xdotool(const std::string& arguments) const {
    return Shell("DISPLAY=" + display_ + " timeout 10 xdotool " + arguments);
  }
  // Waits for the band of the window to show what the screenshot's does.
  bool Shows(const std::string& png, const Band& band, int seconds = 60) const {
    return WaitForScreen(display_, window_, png, band, seconds);
  }

  childproc::Child program;

 private:
  std::string display_, window_;
};

}  // namespace xvfbtest

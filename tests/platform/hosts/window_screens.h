// Waiting for the program's window to show a screen, as the headless host
// shows it for the same keys: the tests that drive the window wait for its
// reaction instead of pausing. The window shows the 640 x 350 screen
// stretched to 640 x 480 (rows repeated, columns as they are), so a band of
// rows is compared column by column: the colours down each column of the
// band with repeats taken out, which the stretch leaves as they are.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/editing/golden_harness.h"
#include "tests/platform/hosts/close_request.h"

namespace xvfbtest {

// Rows `top` to `bottom` (of the 640 x 350 screen), columns `left` to
// `right` - 1.
struct Band {
  int top, bottom, left = 0, right = 640;
};

using ColumnColours = std::vector<std::vector<uint32_t>>;

inline ColumnColours Columns(const std::vector<uint32_t>& rgb, int width, int firstRow,
                             int lastRow, const Band& band) {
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
  const std::vector<uint32_t> rgb =
      WindowPixels(display, window, 0, top, 640, bottom - top + 1);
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

// Waits until the window's band shows what the screenshot's does; false
// when it has not
// after `seconds`, the last resort for a program that does not react.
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

}  // namespace xvfbtest

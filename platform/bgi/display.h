// The display adapter's memory as the PC's screen: an indexed framebuffer of
// the adapter's size, one byte (a colour number) per pixel, with the adapter's
// palette. The graphics layer draws into it; the hosts show it or write it out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The columns first..last of one row that drawing has changed; none while
// first > last.
struct RowChange {
  int16_t first = INT16_MAX;
  int16_t last = -1;
};

struct Display {
  int width = 640;
  int height = 200;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 200, 0);  // row-major, width * height
  std::array<uint32_t, 16> palette = {};                             // colour number -> 0xRRGGBB
  bool graphicsOn = false;  // false: the text console is what the monitor shows
  uint64_t generation = 0;  // bumped on every change, so that a host redraws only when needed
  // What drawing has changed since the window last showed the picture: all
  // of it, or per row (`changes`, one entry a row) the columns marked.
  bool allChanged = true;
  std::vector<RowChange> changes;

  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  // Anything may have changed.
  void Touch() {
    ++generation;
    allChanged = true;
  }
  // The pixels of the rectangle (x1, y1)..(x2, y2), corners included, may have
  // changed; the part off the screen is ignored.
  void Touch(int x1, int y1, int x2, int y2) {
    ++generation;
    if (!allChanged) Mark(x1, y1, x2, y2);
  }
  // The picture has been shown: from now on nothing has changed.
  void ForgetChanges();

 private:
  void Mark(int x1, int y1, int x2, int y2);
};

// The PC's one display. Inline: the graphics layer reaches it on every call.
extern Display currentDisplay;
inline Display& TheDisplay() {
  return currentDisplay;
}

// Turns the indexed frame into 0xXXRRGGBB pixels (width * height of them).
void ConvertToRgb(const Display& display, uint32_t* out);

// Looks `count` pixels up in a table of 16 colours (32-bit words of any
// layout; the high nibble of a pixel is not colour).
void ConvertPixels(const uint8_t* in, size_t count, const std::array<uint32_t, 16>& colours,
                   uint32_t* out);

}  // namespace pc

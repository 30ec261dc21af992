// The window's frame path: the monitor's picture scaled into the 32-bit
// pixels of the window's surface. Only what drawing has marked as changed
// (Display::Touch) is converted, so a blinking cursor or a moving time bar
// costs its own rows, not a frame. Plain memory, no window library: the
// window host hands it the surface's pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bgi/display.h"

namespace pc {

// A rectangle of the window, in its pixels.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where a frame goes: rows of 32-bit pixels `pitch` bytes apart, and the
// rectangle of them that the picture fills. Each pixel of that rectangle
// shows the picture's pixel under it (nearest, no smoothing).
struct FrameTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  FrameRect area;
};

class FramePainter {
 public:
  // Paints the part of `picture` that has changed (all of it when
  // `everything`, or when the picture marks all of it) into `target`, colour
  // number c as colours[c]; appends the rectangles of the window it painted,
  // one for each band of consecutive changed rows, to `painted`.
  void Paint(const Display& picture, bool everything, const std::array<uint32_t, 16>& colours,
             const FrameTarget& target, std::vector<FrameRect>& painted);

 private:
  void Prepare(int pictureWidth, int pictureHeight, const FrameRect& area);
  void PaintRow(const Display& picture, int y, int first, int last,
                const std::array<uint32_t, 16>& colours, const FrameTarget& target);

  int width_ = 0, height_ = 0;  // the picture size and the area the tables are for
  FrameRect area_;
  std::vector<int> columnOf_;  // the picture's column for each column of the area
  std::vector<int>
      firstColumn_;            // the area's first column showing each picture column, and the width
  std::vector<int> firstRow_;  // likewise for rows
  std::vector<uint32_t> row_;  // one picture row in colours
};

}  // namespace pc

// The graphics layer's own state, shared by its files (platform/bgi*.cpp) and
// by the tests that look inside it. The program uses platform/bgi/bgi.h only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bgi/display.h"

namespace bgi {

struct BgiState {
  bool initialized = false;   // between a successful InitGraph and CloseGraph
  int result = 0;             // GraphResult's code (grOk)
  std::string missingDriver;  // the driver file named by grFileNotFound's message
  int driver = 0, mode = 0;
  int maxX = 639, maxY = 199, maxColor = 1;
  int bitsPerPixel = 1;
  // Viewport in absolute pixels; drawing coordinates are relative to its corner.
  int viewX1 = 0, viewY1 = 0, viewX2 = 639, viewY2 = 199;
  bool clip = true;
  // Drawing attributes.
  int color = 1;
  int lineStyle = 0;
  uint16_t linePattern = 0xFFFF;
  int lineThickness = 1;
  int fillStyle = 1, fillColor = 1;
  std::array<uint8_t, 8> userFill = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  int cpX = 0, cpY = 0;  // current position, viewport-relative
  // Text attributes.
  int font = 0, direction = 0, charSize = 1;
  int userMultX = 1, userDivX = 1, userMultY = 1, userDivY = 1;
  int justH = 0, justV = 2;  // BGI's defaults: LeftText, TopText
};
extern BgiState graph;

// ---- shared helpers of the layer's files ----

// Resets drawing and text attributes to InitGraph's defaults for the current mode.
void ResetAttributes();
// The clip rectangle in absolute pixels: the viewport with clipping on, the
// screen otherwise, always cut to the screen.
struct ClipRect {
  int x1, y1, x2, y2;
};
ClipRect CurrentClip();
// Colour as the adapter stores it: the number cut to its bit planes.
inline uint8_t AdapterColor(int c) {
  return static_cast<uint8_t>(c & graph.maxColor);
}
// Sets one absolute pixel when it lies inside `r`.
inline void PlotIn(const ClipRect& r, int x, int y, uint8_t c) {
  if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) pc::TheDisplay().Row(y)[x] = c;
}

// The Small font's scale: x by multX / divX against its natural size (text
// size 4), and `height` rows for a capital (6 at the natural size).
struct StrokeScale {
  int multX = 1, divX = 1, height = 6;
};
inline int SmallFontHeight(const StrokeScale& s) {
  return s.height;
}
int SmallFontWidth(std::string_view text, const StrokeScale& s);
// Draws text with its grid baseline on pixel row `baseline` from column x
// (vertical: on column x, running up from row baseline).
void SmallFontDraw(const ClipRect& r, int x, int baseline, std::string_view text,
                   const StrokeScale& s, uint8_t c, bool vertical);

}  // namespace bgi

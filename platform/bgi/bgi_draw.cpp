// The graphics layer's drawing: colour, line and fill styles, pixels, lines,
// rectangles and bars, all clipped to the viewport (or the screen edge).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bgi/bgi.h"
#include "platform/bgi/bgi_state.h"

namespace bgi {

namespace {

// BGI's fill patterns 0..11: 8 rows of 8 pixels, bit 7 leftmost, aligned to
// the screen's own 8 x 8 grid so that neighbouring bars continue the pattern.
constexpr uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill: background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // SlashFill
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // BkSlashFill
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
};

// BGI's line styles as 16-pixel patterns, first pixel in bit 15.
uint16_t StylePattern(int style, uint16_t user) {
  switch (style) {
    case DottedLn:
      return 0xCCCC;
    case CenterLn:
      return 0xFC78;
    case DashedLn:
      return 0xF8F8;
    case UserBitLn:
      return user;
    default:
      return 0xFFFF;
  }
}

// One thin line in absolute pixels, Bresenham, both end points included; the
// style pattern restarts at (x1, y1). `spread` widens it across its main
// direction by that many pixels on each side (thick lines).
void RawLine(const ClipRect& r, int x1, int y1, int x2, int y2, uint8_t c, int spread) {
  pc::TheDisplay().Touch(
      std::max(std::min(x1, x2) - spread, r.x1), std::max(std::min(y1, y2) - spread, r.y1),
      std::min(std::max(x1, x2) + spread, r.x2), std::min(std::max(y1, y2) + spread, r.y2));
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool steep = dy > dx;
  int err = dx - dy;
  for (int i = 0;; ++i) {
    if (graph.linePattern & (0x8000u >> (i & 15))) {
      for (int k = -spread; k <= spread; ++k) {
        if (steep)
          PlotIn(r, x1 + k, y1, c);
        else
          PlotIn(r, x1, y1 + k, c);
      }
    }
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x1 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Fills the absolute rectangle [x1, x2] x [y1, y2] (already ordered) with the
// current fill style, clipped to `r`.
void FillRect(const ClipRect& r, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, r.x1);
  y1 = std::max(y1, r.y1);
  x2 = std::min(x2, r.x2);
  y2 = std::min(y2, r.y2);
  if (x1 > x2 || y1 > y2) return;
  pc::Display& d = pc::TheDisplay();
  d.Touch(x1, y1, x2, y2);
  const uint8_t ink = AdapterColor(graph.fillColor);
  const uint8_t* pattern =
      graph.fillStyle == UserFill ? graph.userFill.data() : kFillPatterns[graph.fillStyle];
  const size_t n = static_cast<size_t>(x2 - x1 + 1);
  // Whole rows of a plain fill are one block of display memory.
  const bool plain = graph.fillStyle == SolidFill || graph.fillStyle == EmptyFill;
  if (plain && x1 == 0 && x2 == d.width - 1) {
    std::memset(d.Row(y1), graph.fillStyle == SolidFill ? ink : 0, n * (y2 - y1 + 1));
    return;
  }
  for (int y = y1; y <= y2; ++y) {
    uint8_t* row = d.Row(y) + x1;
    const uint8_t bits = pattern[y & 7];
    if (bits == 0xFF || bits == 0x00) {
      std::memset(row, bits ? ink : 0, n);
      continue;
    }
    // One period of the row's 8-pixel pattern, then copied along the row
    // 8 pixels at a time.
    uint8_t period[8];
    for (int k = 0; k < 8; ++k) {
      const int x = x1 + k;
      period[k] = (bits & (0x80 >> (x & 7))) ? ink : 0;
    }
    size_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(row + i, period, 8);
    for (; i < n; ++i) row[i] = period[i & 7];
  }
}

}  // namespace

int GetColor() {
  return graph.color;
}
void SetColor(int color) {
  graph.color = color;
}

void SetLineStyle(int style, uint16_t pattern, int thickness) {
  if (style < SolidLn || style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    graph.result = grError;
    return;
  }
  graph.lineStyle = style;
  graph.linePattern = StylePattern(style, pattern);
  graph.lineThickness = thickness;
}

void SetFillStyle(int pattern, int color) {
  if (pattern < EmptyFill || pattern > UserFill) {
    graph.result = grError;
    return;
  }
  graph.fillStyle = pattern;
  graph.fillColor = color;
}

void SetFillPattern(const uint8_t pattern[8], int color) {
  std::copy(pattern, pattern + 8, graph.userFill.begin());
  graph.fillStyle = UserFill;
  graph.fillColor = color;
}

void GetFillSettings(FillSettingsType& info) {
  info.pattern = graph.fillStyle;
  info.color = graph.fillColor;
}

void GetFillPattern(uint8_t pattern[8]) {
  std::copy(graph.userFill.begin(), graph.userFill.end(), pattern);
}

void Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillRect(CurrentClip(), x1 + graph.viewX1, y1 + graph.viewY1, x2 + graph.viewX1,
           y2 + graph.viewY1);
}

void Line(int x1, int y1, int x2, int y2) {
  RawLine(CurrentClip(), x1 + graph.viewX1, y1 + graph.viewY1, x2 + graph.viewX1, y2 + graph.viewY1,
          AdapterColor(graph.color), graph.lineThickness == ThickWidth ? 1 : 0);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  const ClipRect r = CurrentClip();
  const uint8_t c = AdapterColor(graph.color);
  const int spread = graph.lineThickness == ThickWidth ? 1 : 0;
  x1 += graph.viewX1;
  x2 += graph.viewX1;
  y1 += graph.viewY1;
  y2 += graph.viewY1;
  // Thick horizontal sides reach over the corners so that they come out square.
  const int ox = x1 <= x2 ? spread : -spread;
  RawLine(r, x1 - ox, y1, x2 + ox, y1, c, spread);
  RawLine(r, x2, y1, x2, y2, c, spread);
  RawLine(r, x2 + ox, y2, x1 - ox, y2, c, spread);
  RawLine(r, x1, y2, x1, y1, c, spread);
}

void PutPixel(int x, int y, int color) {
  x += graph.viewX1;
  y += graph.viewY1;
  const ClipRect r = CurrentClip();
  if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2) return;
  PlotIn(r, x, y, AdapterColor(color));
  pc::TheDisplay().Touch(x, y, x, y);
}

int GetPixel(int x, int y) {
  x += graph.viewX1;
  y += graph.viewY1;
  const pc::Display& d = pc::TheDisplay();
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
  return pc::TheDisplay().Row(y)[x];
}

void MoveTo(int x, int y) {
  graph.cpX = x;
  graph.cpY = y;
}
int GetX() {
  return graph.cpX;
}
int GetY() {
  return graph.cpY;
}

}  // namespace bgi

// Drawing in world coordinates: the conversion to pixels, the line clipper,
// lines, fixed-pitch small text and shadowed box labels.
#include <cmath>

#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

namespace {

constexpr double kPixelLimit = 32767.0;
constexpr size_t kTextMax = 80;

bool SmallScreenDriver() {
  return toolkitState.GraphDriver < bgi::EGA || toolkitState.GraphDriver == bgi::EGA64;
}

// A real clamped to +-32767 and truncated toward zero, so that points far off
// the window stay representable.
int32_t ClampTruncate(double v) {
  // The limits are tested before the cast because converting a double outside the int32_t range is
  // undefined. Truncation goes toward zero, so 2.7 gives 2 and -2.7 gives -2.
  if (v > kPixelLimit) return 32767;
  if (v < -kPixelLimit) return -32767;
  return static_cast<int32_t>(std::trunc(v));
}

// Both ends count as inside. The sign tells ClipLine which edge to cut at.
int Code(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? -1 : (v > hi ? 1 : 0);
}

// a * (b / c) in reals, clamped and truncated.
int32_t D(int32_t a, int32_t b, int32_t c) {
  // Dividing first in reals keeps the slope's fraction and avoids an integer product that could
  // overflow; c must not be 0. D(10, 5, 20) is 10 * 0.25 = 2.5, returned as 2.
  return ClampTruncate(static_cast<double>(a) * (static_cast<double>(b) / static_cast<double>(c)));
}

int16_t ToPixel(int32_t v) {
  return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32767 ? -32767 : v));
}

int16_t Trunc16(double v) {
  return static_cast<int16_t>(ClampTruncate(v));
}

}  // namespace

void ClippingOn() {
  toolkitState.ClipToWindow = true;
}
void ClippingOff() {
  toolkitState.ClipToWindow = false;
}

int16_t WorldToPixelX(double x) {
  // Scale and offset date from the last SelectWindow, so a SelectWorld alone changes nothing here.
  // With columns 0..79 and world x 0..10, ScaleX is 639 / 10 = 63.9, and x = 5 lands on pixel 319.
  return static_cast<int16_t>(ClampTruncate(toolkitState.ScaleX * x + toolkitState.OffsetX));
}

int16_t WorldToPixelY(double y) {
  return static_cast<int16_t>(ClampTruncate(toolkitState.ScaleY * y + toolkitState.OffsetY));
}

// The ends are edited in place and may have moved even when the result is false. With clipping off
// they stay untouched and the result is true.
bool ClipLine(int16_t& x1r, int16_t& y1r, int16_t& x2r, int16_t& y2r) {
  const ToolkitState& t = toolkitState;
  if (!t.ClipToWindow) return true;
  const int32_t L = 8 * t.WinLeft, R = 8 * t.WinRight + 7, T = t.WinTop, B = t.WinBottom;
  // The work is done in 32 bits: two clamped points on opposite sides lie up
  // to 65534 pixels apart. The results are clamped back to +-32767.
  int32_t x1 = x1r, y1 = y1r, x2 = x2r, y2 = y2r;
  int cx1 = Code(x1, L, R), cy1 = Code(y1, T, B), cx2 = Code(x2, L, R), cy2 = Code(y2, T, B);
  if (cx1 == 0 && cy1 == 0 && cx2 == 0 && cy2 == 0) return true;

  // A vertical segment has no slope to divide by, so its x stays put and the final test rejects it
  // if it lies beyond a side.
  if (x1 != x2) {
    if (cx1 != 0) {
      const int32_t e = cx1 < 0 ? L : R;
      // y1 must move while x1 still holds the old end. With L = 0, (-100, 0)-(100, 100) gives
      // D(100, 100, 200) = 50, so the segment now starts at (0, 50).
      if (y1 != y2) y1 = y1 + D(e - x1, y2 - y1, x2 - x1);
      x1 = e;
    }
    if (cx2 != 0 && x1 != x2) {
      const int32_t e = cx2 < 0 ? L : R;
      if (y1 != y2) y2 = y1 + D(e - x1, y2 - y1, x2 - x1);
      x2 = e;
    }
    // The side cuts may have moved either y, so the earlier codes are stale.
    cy1 = Code(y1, T, B);
    cy2 = Code(y2, T, B);
  }
  if (y1 != y2) {
    if (cy1 != 0) {
      const int32_t e = cy1 < 0 ? T : B;
      if (x1 != x2) x1 = x1 + D(e - y1, x2 - x1, y2 - y1);
      y1 = e;
    }
    if (cy2 != 0) {
      const int32_t e = cy2 < 0 ? T : B;
      if (x1 != x2) x2 = x1 + D(e - y1, x2 - x1, y2 - y1);
      y2 = e;
    }
  }
  x1r = ToPixel(x1);
  y1r = ToPixel(y1);
  x2r = ToPixel(x2);
  y2r = ToPixel(y2);
  // Cutting at the top or bottom can carry x past a side again, so all four values are tested.
  return Code(y1r, T, B) == 0 && Code(y2r, T, B) == 0 && Code(x1r, L, R) == 0 &&
         Code(x2r, L, R) == 0;
}

void WorldLine(double x1, double y1, double x2, double y2) {
  // In pixel mode the arguments are already pixels and bypass both the transform and ClipLine.
  if (toolkitState.PixelMode) {
    bgi::Line(Trunc16(x1), Trunc16(y1), Trunc16(x2), Trunc16(y2));
    return;
  }
  int16_t px1 = WorldToPixelX(x1), py1 = WorldToPixelY(y1);
  int16_t px2 = WorldToPixelX(x2), py2 = WorldToPixelY(y2);
  if (ClipLine(px1, py1, px2, py2)) bgi::Line(px1, py1, px2, py2);
}

void PixelLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (ClipLine(x1, y1, x2, y2)) bgi::Line(x1, y1, x2, y2);
}

void PixelSmallText(int16_t x, int16_t y, int16_t size, std::string_view text) {
  text = text.substr(0, kTextMax);
  bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, SmallScreenDriver() ? size - 1 : size);
  // Measured after SetTextStyle, since the width depends on the font and size in force.
  const int pitch = bgi::TextWidth("W") + 1;
  int px = x;
  for (char c : text) {
    bgi::OutTextXY(px, y, std::string_view(&c, 1));
    px += pitch;
  }
}

void WorldSmallText(double x, double y, int16_t size, std::string_view text) {
  if (toolkitState.PixelMode) {
    PixelSmallText(Trunc16(x), Trunc16(y), size, text);
  } else {
    PixelSmallText(WorldToPixelX(x), WorldToPixelY(y), size, text);
  }
}

void PixelLabel(int16_t x, int16_t y, int16_t size, std::string_view text) {
  const ToolkitState& t = toolkitState;
  text = text.substr(0, kTextMax);
  const int sx = x + t.CellWidth / 2;
  const int sy = y + t.CellHeight / 4;
  if (SmallScreenDriver()) {
    // Wider and flatter on the 200-line screens: width size/(size-1), height (size-2)/(size-1).
    bgi::SetUserCharSize(size, size - 1, size - 2, size - 1);
    bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, bgi::UserCharSize);
  } else {
    bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, size);
  }
  const int width = bgi::TextWidth(text);
  const int height = bgi::TextHeight("Q");
  // The shadow goes first so that the label box covers all but its right and lower strips. At
  // (100, 50) with text 40 x 8 and cells 8 x 14, the shadow spans (103, 44)-(144, 53) and the box
  // (99, 42)-(140, 51).
  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::Bar(sx - 1, sy - height - 1, sx + width, sy);
  bgi::SetFillStyle(bgi::SolidFill, t.LabelColor);
  bgi::Bar(x - 1, y - height, x + width, y + 1);
  bgi::SetColor(t.LabelTextColor);
  bgi::OutTextXY(x, y, text);
  bgi::SetColor(t.InkColor);
}

// Only the anchor point is converted; the text size and shadow offset stay in pixels, and ClipLine
// plays no part.
void WorldLabel(double x, double y, int16_t size, std::string_view text) {
  if (toolkitState.PixelMode) {
    PixelLabel(Trunc16(x), Trunc16(y), size, text);
  } else {
    PixelLabel(WorldToPixelX(x), WorldToPixelY(y), size, text);
  }
}

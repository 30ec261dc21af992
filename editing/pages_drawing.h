// Drawing steps shared by the page builders: positions in text rows, the
// scratch window's shadows and boards, and the line style of the diagrams.
#pragma once

#include <cstdint>
#include <string_view>

#include "editing/pages.h"
#include "editing/panels.h"
#include "platform/bgi/bgi.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace page_drawing {

// Pixel row of text row r, and of the middle of it (row r and a half).
inline int16_t Row(int16_t r) {
  return RowY(r);
}
inline int16_t HalfRow(int16_t r) {
  return RowY(r, 2);
}
// The pixel row dy pixels below y (above it for a negative dy).
inline int16_t PixelsBelow(int16_t y, int dy) {
  return static_cast<int16_t>(y + dy);
}
// Where the drop shadow of an edge at pixel row y lies: a quarter cell lower.
inline int16_t ShadowBelow(int16_t y) {
  return PixelsBelow(y, toolkitState.QuarterCell);
}

inline bool Building() {
  return pageBuildState.BuildingPages != 0;
}

// A page's saved image back in place, its slot selected in world 1 for the
// titles written over it.
inline void RestorePage(int16_t slot) {
  RestoreUnder(slot, 0, 0);
  SelectWorld(1);
  SelectWindow(slot);
}

// The rectangle cleared to the background in the scratch window: a shadow
// on the patterned screen.
inline void ScratchShadow(int16_t col1, int16_t top, int16_t col2, int16_t bottom) {
  DefineWindow(kPageScratchSlot, col1, top, col2, bottom);
  SelectWindow(kPageScratchSlot);
  FillWindow(0);
}

// The scratch window over these cells, framed and filled (0 = cleared, 12 =
// the checkerboard of the raised boards), with an optional title bar.
inline void ScratchFrame(int16_t col1, int16_t top, int16_t col2, int16_t bottom, int16_t fill,
                         std::string_view title = {}) {
  DefineWindow(kPageScratchSlot, col1, top, col2, bottom);
  if (!title.empty()) SetWindowTitle(kPageScratchSlot, title);
  OpenFrame(kPageScratchSlot, fill);
}

// A raised board: its shadow one column right and a quarter cell lower, then
// the checkerboard board itself.
inline void Board(int16_t col1, int16_t top, int16_t col2, int16_t bottom) {
  ScratchShadow(static_cast<int16_t>(col1 + 1), ShadowBelow(top), static_cast<int16_t>(col2 + 1),
                ShadowBelow(bottom));
  ScratchFrame(col1, top, col2, bottom, 12);
}

// Solid lines three pixels thick, the pages' diagram lines.
inline void ThickLines() {
  bgi::SetLineStyle(bgi::SolidLn, 0, bgi::ThickWidth);
}

// The PC font's right-pointing triangle: an output arrow.
inline constexpr std::string_view kArrow = "\x10";

}  // namespace page_drawing

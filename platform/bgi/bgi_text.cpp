// The graphics layer's text: styles, sizes, justification and measuring, with
// the PC's 8 x 8 font (pixel-doubled at larger sizes) and the Small font.
#include <algorithm>

#include "platform/bgi/bgi.h"
#include "platform/bgi/bgi_state.h"
#include "platform/bgi/font8x8.h"

namespace bgi {

namespace {

// The Small font's scale for the current size. Size n is n / 4 of the natural
// size, its height rounded half up (size 3: 5 rows, size 5: 8); the user size
// applies SetUserCharSize's factors, its height rounded down, so that the
// toolkit's 3/4-high titles (4 rows) leave a free row in a 7-row title bar.
StrokeScale CurrentScale() {
  if (graph.charSize == UserCharSize)
    return {graph.userMultX, graph.userDivX, std::max(1, 6 * graph.userMultY / graph.userDivY)};
  return {graph.charSize, 4, (6 * graph.charSize + 2) / 4};
}

int BitmapSize() {
  return std::max(1, graph.charSize);
}

// Draws the 8 x 8 font with the cell's top-left corner at (left, top); vertical
// text runs up with each cell turned a quarter left, (left, top) then being the
// top-left corner of the lowest cell.
void BitmapDraw(const ClipRect& r, int left, int top, std::string_view text, uint8_t c,
                bool vertical) {
  const int n = BitmapSize();
  int i = 0;
  for (char ch : text) {
    const uint8_t* glyph = pc::PcFontGlyph(static_cast<uint8_t>(ch));
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if ((glyph[gy] & (0x80 >> gx)) == 0) continue;
        for (int k = 0; k < n; ++k)
          for (int m = 0; m < n; ++m) {
            if (vertical)
              PlotIn(r, left + gy * n + k, top + 8 * n - 1 - (8 * n * i + gx * n + m), c);
            else
              PlotIn(r, left + 8 * n * i + gx * n + m, top + gy * n + k, c);
          }
      }
    }
    ++i;
  }
}

}  // namespace

void SetTextStyle(int font, int direction, int size) {
  if (font != DefaultFont && font != SmallFont) {
    // The other stroked fonts are not linked in and no file is looked for.
    graph.result = grFontNotFound;
    font = DefaultFont;
  }
  graph.font = font;
  graph.direction = direction == VertDir ? VertDir : HorizDir;
  graph.charSize = std::clamp(size, 0, 10);
  if (font == DefaultFont && graph.charSize == UserCharSize) graph.charSize = 1;
}

void GetTextSettings(TextSettingsType& info) {
  info.font = graph.font;
  info.direction = graph.direction;
  info.charSize = graph.charSize;
  info.horiz = graph.justH;
  info.vert = graph.justV;
}

void SetUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) {
    graph.result = grError;
    return;
  }
  graph.userMultX = multX;
  graph.userDivX = divX;
  graph.userMultY = multY;
  graph.userDivY = divY;
}

void SetTextJustify(int horizontal, int vertical) {
  if (horizontal < LeftText || horizontal > RightText || vertical < BottomText ||
      vertical > TopText) {
    graph.result = grError;
    return;
  }
  graph.justH = horizontal;
  graph.justV = vertical;
}

int TextWidth(std::string_view text) {
  if (graph.font == SmallFont) return SmallFontWidth(text, CurrentScale());
  return 8 * BitmapSize() * static_cast<int>(text.size());
}

int TextHeight(std::string_view /*text*/) {
  if (graph.font == SmallFont) return SmallFontHeight(CurrentScale());
  return 8 * BitmapSize();
}

// Justification: the text's box is TextWidth x TextHeight. Left puts its left
// edge on x, centre its middle, right its right edge just left of x; top puts
// its top row on y, centre its middle, bottom its bottom on y: the PC font's
// cells, which hold their descenders, end on the row above y, while the Small
// font's capitals stand on row y itself, their descenders hanging below it.
// Vertical text swaps the axes: the run goes up from just above y, the box's
// bottom edge facing right.
void DrawTextAt(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const ClipRect r = CurrentClip();
  const uint8_t c = AdapterColor(graph.color);
  const int w = TextWidth(text), h = TextHeight(text);
  const int along = graph.justH == CenterText ? w / 2 : graph.justH == RightText ? w : 0;
  const int standOn = graph.font == SmallFont ? 1 : 0;
  const int across = graph.justV == CenterText ? h / 2 : graph.justV == TopText ? 0 : h - standOn;
  const bool vertical = graph.direction == VertDir;
  // The changed pixels lie in the text's box, with the Small font's
  // descenders (less than its height) below it and a pixel's margin around.
  pc::Display& d = pc::TheDisplay();
  if (!vertical) {
    const int left = x - along, top = y - across;
    d.Touch(std::max(left - 1, r.x1), std::max(top - 1, r.y1), std::min(left + w + 1, r.x2),
            std::min(top + 2 * h + 1, r.y2));
    if (graph.font == SmallFont)
      SmallFontDraw(r, left, top + h - 1, text, CurrentScale(), c, false);
    else
      BitmapDraw(r, left, top, text, c, false);
  } else {
    const int bottom = y - 1 + along, left = x - across;
    d.Touch(std::max(left - 1, r.x1), std::max(bottom - w - 1, r.y1),
            std::min(left + 2 * h + 1, r.x2), std::min(bottom + 1, r.y2));
    if (graph.font == SmallFont)
      SmallFontDraw(r, left + h - 1, bottom, text, CurrentScale(), c, true);
    else
      BitmapDraw(r, left, bottom - 8 * BitmapSize() + 1, text, c, true);
  }
}

void OutTextXY(int x, int y, std::string_view text) {
  DrawTextAt(x + graph.viewX1, y + graph.viewY1, text);
}

void OutText(std::string_view text) {
  DrawTextAt(graph.cpX + graph.viewX1, graph.cpY + graph.viewY1, text);
  // BGI moves the current position only for left-justified horizontal text.
  if (graph.direction == HorizDir && graph.justH == LeftText) graph.cpX += TextWidth(text);
}

}  // namespace bgi

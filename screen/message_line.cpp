// The message line and its hot keys.
#include "screen/message_line.h"

#include <algorithm>
#include <vector>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

// Text goes out one character at a time, so the pen position gives the column of each ">" for the
// hot-key table. News borrows the same drawing path, so it first copies the pixels, the table and
// the drawing settings that path overwrites, and puts them back after a blocking wait.
MessageLineState messageLineState;

namespace {
constexpr size_t kMessageMax = 80;
constexpr int16_t kMessageColumn = 39;
constexpr int16_t kMessageRow = 22;
constexpr int kClearedCells = 38;
constexpr int kHerculesShift = 4;   // columns the Hercules layout is moved right
constexpr unsigned kNewsMs = 2000;  // as long as an error is shown
}  // namespace

void ShowMessage(std::string_view text) {
  const ToolkitState& t = toolkitState;
  text = text.substr(0, kMessageMax);
  const int x = ScreenColumn(kMessageColumn) * t.CellWidth;
  const int y = t.CellHeight * kMessageRow + t.BaselineOffset;

  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  // Measured only after the text style is set, since the height and width of "W" depend on it.
  bgi::Bar(x, y - bgi::TextHeight("W"), x + kClearedCells * bgi::TextWidth("W"), y - 1);

  bgi::MoveTo(x, y);
  // Emptied first, so pairs the new text doesn't fill read FFh and no key of the previous message
  // survives.
  messageLineState.MessageHotKeys.fill(HotKeyPair{});
  int k = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>' && k < kHotKeyPairs) {
      // Read before the ">" is drawn, while the pen is still at its left edge. On Hercules, a pen
      // at 344 gives 43, stored as 39.
      int column = bgi::GetX() / 8;
      if (t.GraphDriver == bgi::HercMono) column -= kHerculesShift;
      HotKeyPair& pair = messageLineState.MessageHotKeys[k++];
      pair.Column = static_cast<uint8_t>(column);
      pair.Letter = static_cast<uint8_t>(i > 0 ? text[i - 1] : ' ');
    }
    bgi::OutText(std::string_view(&text[i], 1));
  }
}

void ShowNewsOnMessageLine(std::string_view text) {
  const ToolkitState& t = toolkitState;
  if (!t.GraphicsActive) return;
  // The cells ShowMessage clears: 8 pixel rows above the baseline, 38 cells
  // and the pixel after them.
  const int x = ScreenColumn(kMessageColumn) * t.CellWidth;
  const int baseline = t.CellHeight * kMessageRow + t.BaselineOffset;
  const int top = baseline - 8;
  const int firstByte = x / 8;
  // With x = 312 on a 640-pixel screen: min(78, 80) - 39 = 39 bytes. The last one holds pixel 616,
  // the bar's inclusive right edge.
  const int bytes = std::min((x + kClearedCells * 8) / 8 + 1, (bgi::GetMaxX() + 1) / 8) - firstByte;
  const int bpp = bgi::BitsPerPixel();
  std::vector<uint8_t> under(static_cast<size_t>(8 * bytes * bpp));
  for (int row = 0; row < 8; ++row)
    bgi::ReadScreenBytes(top + row, firstByte, bytes,
                         &under[static_cast<size_t>(row * bytes * bpp)]);
  // A copy, not a reference: ShowMessage refills the table.
  const auto hotKeys = messageLineState.MessageHotKeys;
  bgi::FillSettingsType fill;
  bgi::GetFillSettings(fill);
  uint8_t pattern[8];
  bgi::GetFillPattern(pattern);
  bgi::TextSettingsType textStyle;
  bgi::GetTextSettings(textStyle);
  const int penX = bgi::GetX(), penY = bgi::GetY(), color = bgi::GetColor();

  Beep();
  ShowMessage(text);
  pc::Delay(kNewsMs);

  for (int row = 0; row < 8; ++row)
    bgi::WriteScreenBytes(top + row, firstByte, bytes,
                          &under[static_cast<size_t>(row * bytes * bpp)]);
  messageLineState.MessageHotKeys = hotKeys;
  // A user pattern lives in its eight bytes, which SetFillStyle can't bring back by number.
  if (fill.pattern == bgi::UserFill)
    bgi::SetFillPattern(pattern, fill.color);
  else
    bgi::SetFillStyle(fill.pattern, fill.color);
  bgi::SetTextStyle(textStyle.font, textStyle.direction, textStyle.charSize);
  bgi::SetTextJustify(textStyle.horiz, textStyle.vert);
  bgi::MoveTo(penX, penY);
  bgi::SetColor(color);
}

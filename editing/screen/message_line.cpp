// The message line and its hot keys.
#include "editing/screen/message_line.h"

#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

// Draws one message of up to 80 characters and, in the same pass, rebuilds the hot-key table from
// the '>' marks in it.
MessageLineState messageLineState;

namespace {
constexpr size_t kMessageMax = 80;
constexpr int16_t kMessageColumn = 39;
constexpr int16_t kMessageRow = 22;
constexpr int kClearedCells = 38;
constexpr int kHerculesShift = 4;  // columns the Hercules layout is moved right
}  // namespace

void ShowMessage(std::string_view text) {
  const ToolkitState& t = toolkitState;
  text = text.substr(0, kMessageMax);
  const int x = ScreenColumn(kMessageColumn) * t.CellWidth;
  const int y = t.CellHeight * kMessageRow + t.BaselineOffset;

  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::Bar(x, y - bgi::TextHeight("W"), x + kClearedCells * bgi::TextWidth("W"), y - 1);

  bgi::MoveTo(x, y);
  // Empties the whole table first, since a message with fewer marks would otherwise leave old
  // pairs behind.
  messageLineState.MessageHotKeys.fill(HotKeyPair{});
  int k = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Runs before the mark is drawn, so GetX still gives the cell of the '>' itself: x 320 gives
    // column 40, or 36 on Hercules. Marks beyond kHotKeyPairs are drawn but not recorded.
    if (c == '>' && k < kHotKeyPairs) {
      int column = bgi::GetX() / 8;
      if (t.GraphDriver == bgi::HercMono) column -= kHerculesShift;
      HotKeyPair& pair = messageLineState.MessageHotKeys[k++];
      pair.Column = static_cast<uint8_t>(column);
      pair.Letter = static_cast<uint8_t>(i > 0 ? text[i - 1] : ' ');
    }
    bgi::OutText(std::string_view(&text[i], 1));
  }
}

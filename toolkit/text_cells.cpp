// Text on the cell grid with the default font, numbers as text, window fills.
#include <string>

#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

namespace {

constexpr size_t kTextMax = 80;   // characters a line of the screen holds
constexpr size_t kNumberMax = 5;  // PutNumber writes at most "-1234"

// Writes text at a text cell on a box cleared to the background whose bottom
// is `clearBottom` rows above the baseline.
void PutCellText(int16_t column, int16_t row, std::string_view text, int clearBottom) {
  const ToolkitState& t = toolkitState;
  if (!t.GraphicsActive) return;
  const int x = ScreenColumn(column) * t.CellWidth;
  const int y = t.CellHeight * row + t.BaselineOffset;
  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::Bar(x, y - bgi::TextHeight("Q"), x + bgi::TextWidth(text), y - clearBottom);
  bgi::MoveTo(x, y);
  bgi::OutText(text);
}

}  // namespace

void PutText(int16_t column, int16_t row, int16_t ignored, std::string_view text) {
  (void)ignored;
  PutCellText(column, row, text.substr(0, kTextMax), 1);
}

void PutNumber(int16_t column, int16_t row, int16_t ignored, int16_t value) {
  (void)ignored;
  const std::string text = NumberText(value, 3).substr(0, kNumberMax);
  PutCellText(column, row, text, 2);
}

std::string NumberText(int16_t value, int16_t width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

void FillWindow(uint8_t pattern) {
  const ToolkitState& t = toolkitState;
  if (pattern == bgi::UserFill) {
    static constexpr uint8_t kCheckerboard[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    bgi::SetFillPattern(kCheckerboard, t.MaxColor);
  } else {
    bgi::SetFillStyle(pattern, t.MaxColor);
  }
  bgi::Bar(8 * t.WinLeft, t.WinTop, 8 * t.WinRight + 7, t.WinBottom);
}

void UseMaxColor() {
  bgi::SetColor(bgi::GetMaxColor());
}

// Panels, shadows, cell lines and the background.
#include "editing/panels.h"

#include <algorithm>

#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

// ShadowsOn is shared by every caller and keeps its last value, so a page builder sets it before
// drawing panels or cell lines.
PanelState panelState;

namespace {
constexpr uint8_t kClearFill = 0;
constexpr uint8_t kBackgroundFill = bgi::InterleaveFill;

// The 200-line adapters and the 64 KB EGA draw panels one pixel row deeper.
bool SmallScreenDriver() {
  return toolkitState.GraphDriver < bgi::EGA || toolkitState.GraphDriver == bgi::EGA64;
}
}  // namespace

// Clears a rectangle of the panel's size, one column right and a quarter cell down: a panel over
// columns 1..26 gets its shadow over 2..27. The right and bottom edges are clamped to the screen.
void DrawShadow(int16_t col1, int16_t row1, int16_t col2, int16_t row2) {
  const ToolkitState& t = toolkitState;
  const int16_t right = std::min<int16_t>(static_cast<int16_t>(col2 + 1), t.ScreenColumns);
  const int16_t bottom = std::min<int16_t>(static_cast<int16_t>(RowY(row2) + t.QuarterCell),
                                           static_cast<int16_t>(t.ScreenMaxY));
  DefineWindow(kPanelWindow, static_cast<int16_t>(col1 + 1),
               static_cast<int16_t>(RowY(row1) + t.QuarterCell), right, bottom);
  SelectWindow(kPanelWindow);
  FillWindow(kClearFill);
}

// The shadow comes first because the panel must cover all of it but the offset strip, and because
// both define the same kPanelWindow slot.
void DrawPanel(int16_t col1, int16_t row1, int16_t col2, int16_t row2, std::string_view title) {
  if (panelState.ShadowsOn) DrawShadow(col1, row1, col2, row2);
  TitleBarsAtTop();
  const int16_t bottom = static_cast<int16_t>(RowY(row2) + (SmallScreenDriver() ? 1 : 0));
  DefineWindow(kPanelWindow, col1, RowY(row1), col2, bottom);
  SetWindowTitle(kPanelWindow, title);
  OpenFrame(kPanelWindow, kClearFill);
}

// Two overlapping frames make one box with a title bar at each end, closing one row below row2:
// rows 9 and 11 span RowY(9) to RowY(12).
void DrawDoublePanel(int16_t col1, int16_t row1, int16_t col2, int16_t row2,
                     std::string_view topTitle, std::string_view bottomTitle) {
  const int16_t h = toolkitState.TitleBarHeight;
  if (panelState.ShadowsOn) DrawShadow(col1, row1, col2, static_cast<int16_t>(row2 + 1));
  TitleBarsAtTop();
  DefineWindow(kPanelWindow, col1, RowY(row1), col2,
               static_cast<int16_t>(RowY(static_cast<int16_t>(row2 + 1)) - h));
  SetWindowTitle(kPanelWindow, topTitle);
  // Left unfilled, since the second frame starts one title bar lower and clears the interior
  // without touching this title.
  OpenFrame(kPanelWindow, -1);
  TitleBarsAtBottom();
  DefineWindow(kPanelWindow, col1, static_cast<int16_t>(RowY(row1) + h), col2,
               RowY(static_cast<int16_t>(row2 + 1)));
  SetWindowTitle(kPanelWindow, bottomTitle);
  OpenFrame(kPanelWindow, kClearFill);
  TitleBarsAtTop();
}

void OpenFrame(int16_t window, int16_t fill) {
  SelectWindow(window);
  // A fill of -1 keeps what is already on the screen inside the frame.
  if (fill != -1) FillWindow(static_cast<uint8_t>(fill));
  FrameWindow();
}

// Rows count from 1 and the line runs through the middle of the cell: with 14-pixel cells, row 4
// gives y = 4 * 14 - 7 = 49. The line style is the caller's.
void DrawCellLine(int16_t col1, int16_t row1, int16_t col2, int16_t row2) {
  const ToolkitState& t = toolkitState;
  const int x1 = ScreenColumn(col1) * t.CellWidth;
  const int x2 = ScreenColumn(col2) * t.CellWidth;
  const int y1 = t.CellHeight * row1 - t.CellHeight / 2;
  const int y2 = t.CellHeight * row2 - t.CellHeight / 2;
  // Drawn before the line, so that the line stays on top where they cross.
  if (panelState.ShadowsOn) {
    bgi::SetColor(0);
    bgi::Line(x1 + t.CellWidth, y1 + t.QuarterCell, x2 + t.CellWidth, y2 + t.QuarterCell);
  }
  bgi::SetColor(t.InkColor);
  bgi::Line(x1, y1, x2, y2);
}

void ClearWholeScreen() {
  const ToolkitState& t = toolkitState;
  // On Hercules the column shift turns -2..81 into columns 2..85.
  if (t.GraphDriver == bgi::HercMono) {
    DefineWindow(kPanelWindow, -2, 0, 81, static_cast<int16_t>(t.ScreenMaxY));
  } else {
    DefineWindow(kPanelWindow, 0, 0, t.ScreenColumns, static_cast<int16_t>(t.ScreenMaxY));
  }
  SelectWindow(kPanelWindow);
  FillWindow(kBackgroundFill);
}

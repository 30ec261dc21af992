// Panels: framed rectangles on the text-cell grid with title bars carrying the
// column headings, drop shadows, cell lines, and the patterned background.
// All take cell coordinates: first column, first row, last column, last row.
// Window slot 50 is the scratch window of all panel drawing.
#pragma once

#include <cstdint>
#include <string_view>

struct PanelState {
  bool ShadowsOn = false;  // the page builders set it while they draw
};
extern PanelState panelState;

inline constexpr int16_t kPanelWindow = 50;

// Clears the rectangle one column right and a quarter cell down: a dark
// shadow on the patterned background.
void DrawShadow(int16_t col1, int16_t row1, int16_t col2, int16_t row2);
// A cleared, framed panel with its title in a bar at the top.
void DrawPanel(int16_t col1, int16_t row1, int16_t col2, int16_t row2, std::string_view title);
// One panel over rows row1 to row2 + 1 with a title bar at the top and
// another at the bottom.
void DrawDoublePanel(int16_t col1, int16_t row1, int16_t col2, int16_t row2,
                     std::string_view topTitle, std::string_view bottomTitle);
// Selects the window, fills it (unless fill is -1) and frames it.
void OpenFrame(int16_t window, int16_t fill);
// A line between the left edges of two cells, through the middle of their rows.
void DrawCellLine(int16_t col1, int16_t row1, int16_t col2, int16_t row2);
// The whole screen in the background pattern.
void ClearWholeScreen();

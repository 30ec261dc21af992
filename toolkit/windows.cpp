// Numbered windows and world rectangles: placing, selecting (with the
// world-to-pixel transform), framing with title bars.
#include <algorithm>

#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

namespace {

bool WindowNumberValid(int16_t n) {
  return n >= 1 && n <= kWindowCount;
}

bool SmallScreenDriver() {
  return toolkitState.GraphDriver < bgi::EGA || toolkitState.GraphDriver == bgi::EGA64;
}

}  // namespace

int16_t ScreenColumn(int16_t column) {
  // The 720-pixel Hercules screen centres the 80-column layout: 4 columns in.
  int c = column;
  if (toolkitState.GraphDriver == bgi::HercMono) c += 4;
  return static_cast<int16_t>(std::clamp(c, 0, static_cast<int>(toolkitState.ScreenColumns)));
}

int16_t RowY(int16_t row, int16_t divisor) {
  int y = toolkitState.CellHeight * row;
  if (divisor != 0) y += toolkitState.CellHeight / divisor;
  return static_cast<int16_t>(std::clamp(y, 0, static_cast<int>(toolkitState.ScreenMaxY)));
}

void SetWindowTitle(int16_t window, std::string_view text) {
  if (!WindowNumberValid(window)) {
    ToolkitError(kProcPlaceWindow, kErrNumber);
    return;
  }
  toolkitState.Windows[window].Title = std::string(text.substr(0, kTitleMax));
}

void PlaceWindow(int16_t window, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  ToolkitState& t = toolkitState;
  if (!WindowNumberValid(window)) {
    ToolkitError(kProcPlaceWindow, kErrNumber);
    return;
  }
  const bool accepted = left <= right && top <= bottom && left >= 0 && right <= t.ScreenColumns &&
                        top >= 0 && bottom <= t.ScreenMaxY;
  if (!accepted) {
    ToolkitError(kProcPlaceWindow, kErrCoordinates);
    return;
  }
  WindowSlot& slot = t.Windows[window];
  slot.HasTitleBar = false;
  slot.Left = left;
  slot.Top = top;
  slot.Right = right;
  slot.Bottom = bottom;
  t.HighestWindow = std::max(t.HighestWindow, window);
}

void DefineWindow(int16_t window, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  PlaceWindow(window, ScreenColumn(left), top, ScreenColumn(right), bottom);
  // An error that returned (reports only, during start-up) leaves the slot as it was.
  if (toolkitState.LastError == -1) {
    WindowSlot& slot = toolkitState.Windows[window];
    slot.Title.clear();
    slot.TitleOnTop = true;
    slot.HasTitleBar = false;
  }
}

void SelectWindow(int16_t window) {
  ToolkitState& t = toolkitState;
  if (window < 1 || window > t.HighestWindow) {
    ToolkitError(kProcSelectWindow, kErrNumber);
    return;
  }
  const WindowSlot& slot = t.Windows[window];
  t.CurrentWindow = window;
  t.WinLeft = slot.Left;
  t.WinTop = slot.Top;
  t.WinRight = slot.Right;
  t.WinBottom = slot.Bottom;
  // World x1 lands on the window's first pixel, x2 on its last (8 * Right + 7);
  // y1 on its top row, y2 on its bottom row.
  const WorldRect& w = t.CurrentWorld;
  t.ScaleX = (8.0 * (t.WinRight - t.WinLeft) + 7.0) / (w.X2 - w.X1);
  t.ScaleY = static_cast<double>(t.WinBottom - t.WinTop) / (w.Y2 - w.Y1);
  t.OffsetX = 8.0 * t.WinLeft - w.X1 * t.ScaleX;
  t.OffsetY = t.WinTop - w.Y1 * t.ScaleY;
}

void DefineWorld(int16_t world, double x1, double y1, double x2, double y2) {
  ToolkitState& t = toolkitState;
  if (world < 1 || world > kWorldCount) {
    ToolkitError(kProcDefineWorld, kErrNumber);
    return;
  }
  if (x1 == x2 || y1 == y2) {
    ToolkitError(kProcDefineWorld, kErrCoordinates);
    return;
  }
  t.Worlds[world] = WorldRect{x1, y1, x2, y2};
  t.HighestWorld = std::max(t.HighestWorld, world);
}

void SelectWorld(int16_t world) {
  if (world < 1 || world > toolkitState.HighestWorld) {
    ToolkitError(kProcSelectWorld, kErrNumber);
    return;
  }
  toolkitState.CurrentWorld = toolkitState.Worlds[world];
}

void TitleBarsOn() {
  toolkitState.TitleBarsEnabled = true;
}
void TitleBarsAtTop() {
  toolkitState.TitleBarOnTop = true;
}
void TitleBarsAtBottom() {
  toolkitState.TitleBarOnTop = false;
}

void FrameWindow() {
  ToolkitState& t = toolkitState;
  const int16_t n = t.CurrentWindow;
  WindowSlot& slot = t.Windows[n];
  bgi::SetColor(t.MaxColor);
  bgi::SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  const int xl = 8 * t.WinLeft;
  const int xr = 8 * t.WinRight + 7;

  const int titleLength = static_cast<int>(slot.Title.size());
  const bool bar = t.TitleBarsEnabled && titleLength > 0 &&
                   slot.Bottom - slot.Top > t.TitleBarHeight && 6 * titleLength < (xr - xl) - 4;
  if (!bar) {
    slot.HasTitleBar = false;
    bgi::Rectangle(xl, t.WinTop, xr, t.WinBottom);
    return;
  }

  // Framed with a bar before: give its rows back first, so that framing
  // again leaves the window the same size, wherever the new bar goes.
  const int16_t h = t.TitleBarHeight;
  if (slot.HasTitleBar) {
    if (slot.TitleOnTop) {
      PlaceWindow(n, t.WinLeft, static_cast<int16_t>(t.WinTop - h), t.WinRight, t.WinBottom);
    } else {
      PlaceWindow(n, t.WinLeft, t.WinTop, t.WinRight, static_cast<int16_t>(t.WinBottom + h));
    }
    SelectWindow(n);
  }

  int barTop, barBottom, restTop, restBottom;
  if (t.TitleBarOnTop) {
    barTop = t.WinTop;
    barBottom = t.WinTop + h - 1;
    restTop = t.WinTop + h;
    restBottom = t.WinBottom;
  } else if (SmallScreenDriver() && t.WinBottom == 199) {
    // On the last row of a 200-line screen the bar is one row shorter.
    barTop = t.WinBottom - h + 2;
    barBottom = t.WinBottom;
    restTop = t.WinTop;
    restBottom = t.WinBottom - h + 1;
  } else {
    barTop = t.WinBottom - h + 1;
    barBottom = t.WinBottom;
    restTop = t.WinTop;
    restBottom = t.WinBottom - h;
  }
  slot.TitleOnTop = t.TitleBarOnTop;
  PlaceWindow(n, t.WinLeft, static_cast<int16_t>(restTop), t.WinRight,
              static_cast<int16_t>(restBottom));
  SelectWindow(n);

  bgi::SetFillStyle(bgi::SolidFill, t.TitleBarColor);
  bgi::Bar(xl, barTop, xr, barBottom);
  bgi::SetColor(0);
  bgi::Rectangle(xl, barTop, xr, barBottom);

  bgi::SetColor(t.TitleTextColor);
  if (SmallScreenDriver()) {
    bgi::SetUserCharSize(4, 4, 3, 4);
    bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, bgi::UserCharSize);
  } else {
    bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, 4);
  }
  // Centred by the width of "Q" per character; a negative half rounds down.
  const int spare = (xr - xl) - bgi::TextWidth("Q") * titleLength;
  const int half = spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
  bgi::OutTextXY(xl + 2 + half, barBottom - 1, slot.Title);

  bgi::SetColor(t.InkColor);
  bgi::Rectangle(xl, t.WinTop, xr, t.WinBottom);
  slot.HasTitleBar = true;
}

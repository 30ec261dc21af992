// Saving, restoring and inverting the screen bytes under windows.
#include "screen/saved_areas.h"

#include <algorithm>
#include <cstring>

#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace {

bool WindowNumberValid(int16_t n) {
  return n >= 1 && n <= kWindowCount;
}

// Byte columns the screen really has: 80, or 90 on Hercules. A window may
// reach one column further (right = ScreenColumns on 640-pixel screens).
int ScreenByteColumns() {
  return (toolkitState.ScreenMaxX + 1) / 8;
}

// The pixel rows a window's saved area covers: its extent plus the title
// bar's rows above or below it.
void AreaRows(const WindowSlot& w, int& top, int& bottom) {
  top = w.Top;
  bottom = w.Bottom;
  if (w.HasTitleBar) {
    if (w.TitleOnTop) {
      top -= toolkitState.TitleBarHeight;
    } else {
      bottom += toolkitState.TitleBarHeight;
    }
  }
}

// The part of one area row that lies on the screen: first column and count.
// Saved bytes of cells off the screen read as 0 and are not written back.
bool VisibleColumns(const WindowSlot& w, int y, int& first, int& count) {
  if (y < 0 || y > toolkitState.ScreenMaxY) return false;
  first = std::max<int>(w.Left, 0);
  const int last = std::min<int>(w.Right, ScreenByteColumns() - 1);
  count = last - first + 1;
  return count > 0;
}

}  // namespace

void InvertWindowArea() {
  ToolkitState& t = toolkitState;
  const WindowSlot& slot = t.Windows[t.CurrentWindow];
  // Take the title bar in for the inversion, then give it back.
  const int16_t top = t.WinTop, bottom = t.WinBottom;
  if (slot.HasTitleBar) {
    if (slot.TitleOnTop) {
      t.WinTop = static_cast<int16_t>(t.WinTop - t.TitleBarHeight);
    } else {
      t.WinBottom = static_cast<int16_t>(t.WinBottom + t.TitleBarHeight);
    }
  }
  const int first = std::max<int>(t.WinLeft, 0);
  const int count = std::min<int>(t.WinRight, ScreenByteColumns() - 1) - first + 1;
  const int yFirst = std::max<int>(t.WinTop, 0);
  const int yLast = std::min<int>(t.WinBottom, t.ScreenMaxY);
  if (count > 0) {
    for (int y = yFirst; y <= yLast; ++y) bgi::InvertScreenBytes(y, first, count);
  }
  t.WinTop = top;
  t.WinBottom = bottom;
}

uint16_t UnderSize(int16_t window) {
  if (!WindowNumberValid(window)) {
    ToolkitError(kProcUnderSize, kErrNumber);
    return 0;
  }
  const WindowSlot& w = toolkitState.Windows[window];
  const int columns = w.Right - w.Left + 1;
  int size = columns * (w.Bottom - w.Top + 1);
  if (w.HasTitleBar) size += columns * toolkitState.TitleBarHeight;
  return static_cast<uint16_t>(size);
}

void SaveUnder(int16_t window) {
  ToolkitState& t = toolkitState;
  if (!WindowNumberValid(window)) {
    ToolkitError(kProcSaveUnder, kErrNumber);
    return;
  }
  MouseHide();
  ReleaseUnder(window);
  const uint16_t size = UnderSize(window);
  const int bpp = bgi::BitsPerPixel();
  const uint32_t bytes = static_cast<uint32_t>(size) * static_cast<uint32_t>(bpp);
  uint8_t* buffer = static_cast<uint8_t*>(pc::GetMem(bytes));
  if (buffer == nullptr) {
    ToolkitError(kProcSaveUnder, kErrNoMemory);
    return;
  }
  SavedWindow& saved = t.SavedWindows[window];
  saved.Window = t.Windows[window];
  saved.Window.ImageSize = size;
  saved.ImagePtr = buffer;

  const WindowSlot& w = saved.Window;
  const int rowBytes = (w.Right - w.Left + 1) * bpp;
  int top, bottom;
  AreaRows(w, top, bottom);
  uint8_t* row = buffer;
  for (int y = top; y <= bottom; ++y, row += rowBytes) {
    int first, count;
    if (!VisibleColumns(w, y, first, count)) {
      std::memset(row, 0, rowBytes);
      continue;
    }
    if (count * bpp < rowBytes) std::memset(row, 0, rowBytes);
    bgi::ReadScreenBytes(y, first, count, row + (first - w.Left) * bpp);
  }
}

void RestoreUnder(int16_t window, int16_t columnShift, int16_t rowShift) {
  ToolkitState& t = toolkitState;
  const int16_t n = static_cast<int16_t>(window < 0 ? -window : window);
  if (!WindowNumberValid(n) || t.SavedWindows[n].ImagePtr == nullptr) {
    ToolkitError(kProcRestoreUnder, kErrNumber);
    return;
  }
  MouseHide();
  const SavedWindow& saved = t.SavedWindows[n];
  WindowSlot w = saved.Window;
  w.Left = static_cast<int16_t>(w.Left + columnShift);
  w.Right = static_cast<int16_t>(w.Right + columnShift);
  w.Top = static_cast<int16_t>(w.Top + rowShift);
  w.Bottom = static_cast<int16_t>(w.Bottom + rowShift);
  if (w.Left < 0 || w.Right > t.ScreenColumns || w.Top < 0 || w.Bottom > t.ScreenMaxY) {
    ToolkitError(kProcRestoreUnder, kErrCoordinates);
    return;
  }

  const int bpp = bgi::BitsPerPixel();
  const int rowBytes = (w.Right - w.Left + 1) * bpp;
  int top, bottom;
  AreaRows(w, top, bottom);
  const uint8_t* row = saved.ImagePtr;
  for (int y = top; y <= bottom; ++y, row += rowBytes) {
    int first, count;
    if (VisibleColumns(w, y, first, count))
      bgi::WriteScreenBytes(y, first, count, row + (first - w.Left) * bpp);
  }

  // The window has moved; the saved record keeps the place it was saved at,
  // so that restoring again with the same shift does not drift.
  w.ImageSize = t.Windows[n].ImageSize;
  t.Windows[n] = w;
  if (window < 0) ReleaseUnder(n);
  if (n == t.CurrentWindow) SelectWindow(n);
}

void ReleaseUnder(int16_t window) {
  if (!WindowNumberValid(window)) {
    ToolkitError(kProcReleaseUnder, kErrNumber);
    return;
  }
  SavedWindow& saved = toolkitState.SavedWindows[window];
  if (saved.ImagePtr != nullptr) {
    pc::FreeMem(saved.ImagePtr,
                static_cast<uint32_t>(saved.Window.ImageSize) * bgi::BitsPerPixel());
  }
  saved.ImagePtr = nullptr;
  saved.Window.ImageSize = 0;
}

void ReleaseAllUnder() {
  for (int16_t n = 1; n <= kWindowCount; ++n) ReleaseUnder(n);
}

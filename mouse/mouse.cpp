// The mouse driver calls of the start-up, the screen code and the waits.
#include "mouse/mouse.h"

#include "inputstate/input_state.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "shared/editing_state.h"
#include "toolkit/toolkit.h"

MouseState mouseState;

namespace {
constexpr uint16_t kReset = 0, kShow = 1, kHide = 2, kRead = 3, kMoveTo = 4;
constexpr uint16_t kNoButton = 0, kLeftButton = 1, kRightButton = 2, kBothButtons = 3;
// A drag is measured over this interval: the pointer's movement in it is the step.
constexpr unsigned kDragIntervalMs = 70;
constexpr uint16_t kDriverPresent = 0xFFFF;
constexpr uint16_t kBiosVideoMode = 0x49;  // offset in segment 40h
constexpr uint8_t kHerculesPage0Mode = 6;
constexpr int kShowCalls = 8;

void Call(uint16_t function) {
  uint16_t ax = function, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}
}  // namespace

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  pc::MouseRegs regs;
  regs.ax = ax;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  pc::MouseInt(regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

void MouseDetect() {
  uint16_t ax = kReset, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  if (ax != kDriverPresent) return;
  mouseState.MousePresent = 1;
  // Mode 0 at this point of the start-up is the Hercules mode.
  if (toolkitState.GraphMode == 0) pc::PokeBios(kBiosVideoMode, kHerculesPage0Mode);
}

void MouseReset() {
  if (mouseState.MousePresent) Call(kReset);
}

void MouseShow() {
  if (!mouseState.MousePresent) return;
  for (int i = 0; i < kShowCalls; ++i) Call(kShow);
}

void MouseHide() {
  if (mouseState.MousePresent) Call(kHide);
}

void MousePoll() {
  MouseState& m = mouseState;
  EditingState& e = editingState;
  if (!m.MousePresent) return;
  e.ExitRequest = false;
  e.SpaceRequest = false;
  uint16_t ax = kRead, buttons = 0, x = 0, y = 0;
  MouseCall(ax, buttons, x, y);
  m.Buttons = buttons;
  if (buttons != kLeftButton) inputState.ClickHeld = 0;  // the press that made a click is over
  switch (buttons) {
    case kNoButton:
      e.DragMode = false;
      break;
    case kRightButton:
      inputState.LastKey = keys::kSpace;
      e.SpaceRequest = true;
      break;
    case kBothButtons:
      e.ExitRequest = true;
      break;
    case kLeftButton:
      if (e.DragMode) {
        // The pointer stays hidden while it is held on the click's position;
        // the waits show it again.
        const uint16_t before = y;
        MouseHide();
        pc::Delay(kDragIntervalMs);
        ax = kRead;
        MouseCall(ax, buttons, x, y);
        m.Buttons = buttons;
        if (buttons == kLeftButton) {
          e.PendingStep = static_cast<int16_t>(before - y);  // positive when it moved up
          ax = kMoveTo, x = m.ClickX, y = m.ClickY;
          MouseCall(ax, buttons, x, y);
        }
      } else {
        // ScreenColumn(0) is the layout's shift: 4 columns on Hercules, else 0.
        e.ClickColumn = static_cast<int16_t>(x / toolkitState.CellWidth - ScreenColumn(0));
        // Before graphics start there is no text grid (CellHeight 0): row 0.
        e.ClickRow =
            static_cast<int16_t>(toolkitState.CellHeight ? y / toolkitState.CellHeight : 0);
        m.ClickX = x;
        m.ClickY = y;
        e.MouseClick = true;
      }
      break;
    default:  // a third button changes nothing
      break;
  }
}

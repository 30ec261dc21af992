// The field cursor: the heading of the current field, inverted in place and
// blinking. The inversion is its own inverse, so showing and hiding are the
// same operation and CursorShown alone tells which one is due.
#include "screen/field_cursor.h"

#include <algorithm>

#include "mouse/mouse.h"
#include "platform/pc.h"
#include "screen/saved_areas.h"
#include "shared/editing_state.h"
#include "toolkit/toolkit.h"

namespace {

// The pointer is drawn into display memory too: it is taken off around every
// inversion so that its saved background stays right.
void InvertWindow(int16_t window) {
  MouseHide();
  SelectWindow(window);
  InvertWindowArea();
  MouseShow();
}

}  // namespace

void PlaceFieldCursor(int16_t column, int16_t row, int16_t width, int16_t lift) {
  HideFieldCursor(kFieldCursorWindow);
  MouseHide();
  // The title bar of the panel whose top edge is on row - 2, less its first
  // pixel row and its last two: the band of the heading's characters.
  const int top = toolkitState.CellHeight * (row - 2) + lift;
  DefineWindow(kFieldCursorWindow, static_cast<int16_t>(column - 1), static_cast<int16_t>(top + 1),
               static_cast<int16_t>(column + width - 1),
               static_cast<int16_t>(top + toolkitState.TitleBarHeight - 2));
  SelectWindow(kFieldCursorWindow);
  InvertWindowArea();
  editingState.CursorShown = true;
  MouseShow();
}

void HideFieldCursor(int16_t window) {
  if (!editingState.CursorShown) return;
  editingState.CursorShown = false;
  InvertWindow(window);
}

void BlinkFieldCursor(int16_t window) {
  pc::Delay(1);
  EditingState& e = editingState;
  const uint64_t now = pc::Micros();
  // The first blink is the first millisecond of a phase.
  if (e.BlinkPhaseStart > now) e.BlinkPhaseStart = now - std::min<uint64_t>(now, 1000);
  if (now - e.BlinkPhaseStart < kBlinkPhaseMicros) {
    e.BlinkCount = static_cast<int16_t>((now - e.BlinkPhaseStart) / 1000);
    return;
  }
  // The phases keep to their 151 ms steps on the clock, whatever the passes
  // between the calls took; after a long time without blinking, a phase
  // starts now.
  e.BlinkPhaseStart += kBlinkPhaseMicros;
  if (now - e.BlinkPhaseStart >= kBlinkPhaseMicros) e.BlinkPhaseStart = now;
  e.BlinkCount = static_cast<int16_t>((now - e.BlinkPhaseStart) / 1000);
  e.CursorShown = !e.CursorShown;
  InvertWindow(window);
}

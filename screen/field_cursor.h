// The field cursor: the heading of the current field, inverted in place in
// its panel's title bar and blinking while a wait runs.
#pragma once

#include <cstdint>

// The field cursor's window slot.
inline constexpr int16_t kFieldCursorWindow = 21;
// ShownField when no cursor has been placed yet.
inline constexpr int16_t kNoFieldShown = 100;
// BlinkFieldCursor calls (1 ms each) after which the cursor toggles.
inline constexpr int16_t kBlinkCalls = 150;
// A phase of the blink on the PC's clock: more than those calls' time.
inline constexpr uint64_t kBlinkPhaseMicros = (kBlinkCalls + 1) * 1000;

// Inverts the heading of the field whose value starts at (column, row): the
// title-bar band of the panel whose top edge lies on row - 2, columns
// column - 1 to column + width - 1, `lift` pixels lower. The old cursor is
// hidden first; the new one ends shown, in window 21.
void PlaceFieldCursor(int16_t column, int16_t row, int16_t width, int16_t lift);
// Takes the cursor of `window` off the screen if it is shown.
void HideFieldCursor(int16_t window);
// One tick of the blink: waits 1 ms; toggles the cursor of `window` at the
// first call after each 151 ms of the PC's clock (every 151st call of a loop
// that does nothing else). The phase follows the clock, not the count of
// calls, so that a session played again shows the cursor as it was.
void BlinkFieldCursor(int16_t window);

// The mouse through the DOS mouse driver (INT 33h): detection, reset, the
// pointer's show and hide, and the poll that turns the buttons into clicks,
// requests and drag steps. Nothing but MouseDetect calls the driver while no
// mouse was found.
#pragma once

#include <cstdint>

struct MouseState {
  uint8_t MousePresent = 0;  // set by MouseDetect when the driver answers
  uint16_t Buttons = 0;      // the buttons the last poll found: bit 0 left, bit 1 right
  // The pixel position of the last click, where a drag puts the pointer back.
  uint16_t ClickX = 0;
  uint16_t ClickY = 0;
};
extern MouseState mouseState;

// One INT 33h call: the four words go in as ax, bx, cx, dx and come back with
// the registers' values after the call.
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
// Driver reset with all words 0; FFFFh back in ax means a mouse. On Hercules
// the BIOS video mode byte is set to 6, so that the driver's next reset uses
// the Hercules page 0 layout.
void MouseDetect();
void MouseReset();  // driver reset (function 0)
void MouseShow();   // function 1, eight times in a row, undoing up to eight earlier hides
void MouseHide();   // function 2
// Reads the buttons and the position. ExitRequest and SpaceRequest are
// cleared first. No button ends a drag; the right button alone gives Space
// (LastKey, SpaceRequest); both give ExitRequest. The left button alone is a
// click at a text cell (MouseClick, ClickColumn, ClickRow; the Hercules
// layout's 4 columns taken off) or, while DragMode is set, a drag step: the
// pixels the pointer moved up within 70 ms become PendingStep and the pointer
// goes back to the click's position. Any other state of the buttons ends the
// press that a wait took as a click (ClickHeld).
void MousePoll();

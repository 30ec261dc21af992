// The mouse through the DOS mouse driver (INT 33h): detection, reset, and the
// pointer's show and hide. Nothing but MouseDetect calls the driver while no
// mouse was found.
#pragma once

#include <cstdint>

struct MouseState {
  uint8_t MousePresent = 0;  // set by MouseDetect when the driver answers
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

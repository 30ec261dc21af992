// The screen bytes under a window: saved to the heap, put back (possibly
// shifted), released; and the inversion of a window's area with which the
// field, part and bank cursors are drawn. Screen bytes are byte columns of one
// pixel row (8 pixels), as the adapter's memory holds them.
#pragma once

#include <cstdint>

// Inverts every screen byte of the selected window, its title bar included;
// inverting twice restores the screen.
void InvertWindowArea();
// Screen bytes under a window, its title bar included; error (13, 2).
uint16_t UnderSize(int16_t window);
// Hides the pointer and copies the window's screen bytes into a new heap
// buffer (the old one released first); errors (15, 2) and (15, 6).
void SaveUnder(int16_t window);
// Hides the pointer and copies the saved bytes back, the rectangle moved by
// the shifts; the slot then holds the moved rectangle. A negative slot number
// releases the buffer afterwards. Errors (16, 2) and (16, 3).
void RestoreUnder(int16_t window, int16_t columnShift, int16_t rowShift);
// Frees a slot's buffer; error (14, 2).
void ReleaseUnder(int16_t window);
// ReleaseUnder for slots 1 to 50.
void ReleaseAllUnder();

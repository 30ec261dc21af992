// The warning beep of the PC speaker.
#pragma once

// Twice: 1200 Hz for 20 ms, then silence for 25 ms.
void Beep();

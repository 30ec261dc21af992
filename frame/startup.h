// Start-up and shutdown: the main program.
#pragma once

#include <cstdint>

// Brings the PC from the DOS text screen to the running editor and back, in
// the fixed order of the start-up and shutdown steps; ends with exit code 0.
void TimbristMain();

// Start-up step 1: every subsystem's state fresh (graphics off, no window,
// world or saved area, the image not yet cleared), and the hooks through
// which the lower layers reach the higher ones installed.
void ResetAllSubsystems();

// After a directory listing drew over the current page (ScreenOverwritten):
// 1 shows the timbres page again, anything else puts the system page back and
// redraws its title. Nothing happens when the listing drew nothing.
void RepaintAfterDirectory(uint8_t page);

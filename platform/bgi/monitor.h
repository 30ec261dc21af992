// What the PC's monitor shows: the graphics screen while graphics are on,
// else the 80 x 25 text console drawn with the PC's 8 x 8 character set into
// 640 x 200 pixels. Both hosts show or write out this picture.
#pragma once

#include <cstdint>

#include "platform/bgi/display.h"

namespace pc {

// The picture on the monitor now: TheDisplay() while graphics are on, else
// the console drawn into `scratch` (all of it changed), which is returned.
Display& MonitorPicture(Display& scratch);

// Changes whenever the monitor's picture may have changed.
uint64_t MonitorGeneration();

// Draws the console's cells into `out` (640 x 200, colour 0 black, 7 grey).
void RenderConsole(Display& out);

}  // namespace pc

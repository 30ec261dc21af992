// The screen written out as a PNG file (headless screenshots, the tests'
// pictures).
#pragma once

#include <string>

#include "platform/bgi/display.h"

namespace pc {

// Writes the frame as a PNG file in its palette's colours; false when the
// file cannot be written.
bool WritePng(const Display& display, const std::string& path);

}  // namespace pc

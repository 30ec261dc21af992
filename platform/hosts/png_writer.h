// The screen written out as a PNG file (headless screenshots, the tests'
// pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi/display.h"

namespace pc {

// Writes the frame as a PNG file in its palette's colours; false when the
// file cannot be written.
bool WritePng(const Display& display, const std::string& path);

// Writes `rgba` (width * height pixels of red, green, blue and alpha, a byte
// each, row by row) as a PNG file with its transparency; false when the file
// cannot be written or the pixels are not width * height.
bool WritePngRgba(int width, int height, const std::vector<uint8_t>& rgba, const std::string& path);

}  // namespace pc

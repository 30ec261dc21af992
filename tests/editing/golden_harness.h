// Golden images: a screen compared pixel for pixel with a stored PNG under
// tests/data/golden/. With TIMBRIST_UPDATE_GOLDEN set the stored image is
// written anew instead (look at the new pictures first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// A picture as 0xRRGGBB pixels, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};

// The stored image of this name: tests/data/golden/NAME.png.
std::string GoldenPath(const std::string& name);
bool Updating();  // TIMBRIST_UPDATE_GOLDEN is set
// A PNG file's pixels; an empty picture when it cannot be read.
Picture LoadPng(const std::string& path);
bool WritePicture(const Picture& picture, const std::string& path);
// The display as it is now.
Picture ScreenPicture();
// Empty when `got` equals the stored image `name`; otherwise what differs
// (size, or the first differing pixel), with `got` written to a temporary
// file named in the text. While updating, `got` is stored and "" returned.
std::string Mismatch(const std::string& name, const Picture& got);

}  // namespace golden

// The display adapter's memory as the PC's screen: an indexed framebuffer of
// the adapter's size, one byte (a colour number) per pixel, with the adapter's
// palette. The graphics layer draws into it; the hosts show it or write it out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct Display {
  int width = 640;
  int height = 200;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 200, 0);  // row-major, width * height
  std::array<uint32_t, 16> palette = {};  // colour number -> 0xRRGGBB
  bool graphicsOn = false;  // false: the text console is what the monitor shows
  uint64_t generation = 0;  // bumped on every change, so that a host redraws only when needed

  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  void Touch() { ++generation; }
};

// The PC's one display. Inline: the graphics layer reaches it on every call.
extern Display currentDisplay;
inline Display& TheDisplay() { return currentDisplay; }

// Turns the indexed frame into 0xXXRRGGBB pixels (width * height of them).
void ConvertToRgb(const Display& display, uint32_t* out);

}  // namespace pc

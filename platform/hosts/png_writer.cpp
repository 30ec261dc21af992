// The PNG writer, stb's, compiled once here.
#include "platform/hosts/png_writer.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace pc {

bool WritePng(const Display& display, const std::string& path) {
  std::vector<uint8_t> rgb(static_cast<size_t>(display.width) * display.height * 3);
  // The buffer is sized from width and height while the loop runs over pixels, so the two must
  // agree.
  for (size_t i = 0; i < display.pixels.size(); ++i) {
    // Only the low four bits pick one of 16 colours; an entry of 0xAA5500 becomes the bytes AA,
    // 55, 00.
    const uint32_t c = display.palette[display.pixels[i] & 0x0F];
    rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  return stbi_write_png(path.c_str(), display.width, display.height, 3, rgb.data(),
                        display.width * 3) != 0;
}

bool WritePngRgba(int width, int height, const std::vector<uint8_t>& rgba,
                  const std::string& path) {
  // The sign checks come first because a negative size would turn huge as size_t; the cast keeps
  // the product out of int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace pc

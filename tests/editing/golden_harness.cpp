// Golden images: reading PNGs with stb_image, comparing, updating.
#include "tests/editing/golden_harness.h"

#include <cstdlib>
#include <filesystem>

#include "platform/bgi/display.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
// The writer itself is the PNG writer's, compiled once with the hosts.
#include <stb_image_write.h>

namespace golden {

// Each pixel becomes three bytes in the order red, green, blue, so 0x123456 is stored as 12 34 56
// and bits above the low 24 are dropped. The rows are packed without padding, hence a stride of
// width * 3.
bool WritePicture(const Picture& p, const std::string& path) {
  std::vector<uint8_t> bytes;
  bytes.reserve(p.rgb.size() * 3);
  for (uint32_t c : p.rgb) {
    bytes.push_back(static_cast<uint8_t>(c >> 16));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
    bytes.push_back(static_cast<uint8_t>(c));
  }
  return stbi_write_png(path.c_str(), p.width, p.height, 3, bytes.data(), p.width * 3) != 0;
}

std::string GoldenPath(const std::string& name) {
  return std::string(TIMBRIST_TEST_DATA) + "/golden/" + name + ".png";
}

bool Updating() {
  // Only the variable's presence counts, so a value of 0 or an empty one also turns updating on.
  return std::getenv("TIMBRIST_UPDATE_GOLDEN") != nullptr;
}

Picture LoadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  // The last argument makes stb_image deliver three bytes a pixel whatever the file holds. The
  // file's own channel count goes to channels and is not used.
  stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data == nullptr) return Picture{};
  p.rgb.resize(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < p.rgb.size(); ++i) {
    const stbi_uc* px = data + i * 3;
    p.rgb[i] = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
  }
  stbi_image_free(data);
  return p;
}

Picture ScreenPicture() {
  const pc::Display& d = pc::TheDisplay();
  Picture p;
  p.width = d.width;
  p.height = d.height;
  p.rgb.resize(static_cast<size_t>(d.width) * d.height);
  pc::ConvertToRgb(d, p.rgb.data());
  // LoadPng leaves the top byte zero, so it has to be cleared here too or equal colours would
  // compare as different.
  for (uint32_t& c : p.rgb) c &= 0xFFFFFF;
  return p;
}

std::string Mismatch(const std::string& name, const Picture& got) {
  if (Updating())
    return WritePicture(got, GoldenPath(name)) ? "" : "cannot write " + GoldenPath(name);
  const Picture stored = LoadPng(GoldenPath(name));
  if (stored.rgb.empty()) return "no golden image " + GoldenPath(name);
  std::string difference;
  // The sizes are compared first because the pixel loop uses one index for both pictures.
  if (stored.width != got.width || stored.height != got.height) {
    difference = "size " + std::to_string(got.width) + " x " + std::to_string(got.height) +
                 ", stored " + std::to_string(stored.width) + " x " + std::to_string(stored.height);
  } else {
    // The loop ends as soon as a difference is noted. At width 640, index 1283 is reported as (3,
    // 2).
    for (size_t i = 0; i < got.rgb.size() && difference.empty(); ++i)
      if (got.rgb[i] != stored.rgb[i])
        difference = "first difference at (" + std::to_string(i % got.width) + ", " +
                     std::to_string(i / got.width) + ")";
  }
  if (difference.empty()) return "";
  const std::string path = (std::filesystem::temp_directory_path() / (name + "-got.png")).string();
  WritePicture(got, path);
  return name + ": " + difference + "; the screen as drawn is in " + path;
}

}  // namespace golden

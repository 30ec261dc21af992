// The display's conversion to the window host's RGB pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bgi/display.h"

namespace {

TEST(BgiDisplay, ConvertToRgbLooksEveryPixelUpInThePalette) {
  // Sizes whose pixel counts end in every remainder of the 16-pixel steps.
  for (const auto& [w, h] : {std::pair{640, 350}, std::pair{13, 3}, std::pair{1, 1}, std::pair{17, 2}}) {
    pc::Display d;
    d.width = w;
    d.height = h;
    d.pixels.assign(static_cast<size_t>(w) * h, 0);
    for (int c = 0; c < 16; ++c) d.palette[c] = 0x010203u * static_cast<uint32_t>(c) + 0x400000u * (c & 1);
    for (size_t i = 0; i < d.pixels.size(); ++i)
      d.pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);  // high nibbles are not colour
    std::vector<uint32_t> out(d.pixels.size() + 1, 0xDEADBEEF);
    pc::ConvertToRgb(d, out.data());
    for (size_t i = 0; i < d.pixels.size(); ++i)
      ASSERT_EQ(out[i], d.palette[d.pixels[i] & 0x0F]) << w << "x" << h << " pixel " << i;
    EXPECT_EQ(out.back(), 0xDEADBEEFu) << "nothing written past the frame";
  }
}

}  // namespace

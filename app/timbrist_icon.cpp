// timbrist-icon DIR: the program's icon, drawn by its own graphics on the
// PC's VGA screen (headless): a framed box with an envelope graph of a timbre,
// as the timbre editor draws one. It is drawn once at 64 pixels and written
// with a transparent ground at each size of the desktop's icon theme, as
// DIR/SIZExSIZE/apps/timbrist.png (the folders must exist).
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/hosts/png_writer.h"
#include "platform/machine.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int kDrawn = 64;
// The sizes of the hicolor theme's folders that desktops look in.
constexpr std::array<int, 8> kSizes = {16, 22, 24, 32, 48, 64, 128, 256};
// Colour numbers of the drawing: the ground around the box (transparent) and
// its shadow (a half-transparent black, so that it darkens any background).
constexpr uint8_t kGround = 0, kShadow = 8;

// Draws the icon on the PC's screen and keeps its 64 x 64 corner as RGBA.
std::vector<uint8_t> DrawIcon(int& code) {
  std::vector<uint8_t> rgba(static_cast<size_t>(kDrawn) * kDrawn * 4, 0);
  code = pc::Run({"--headless", "--adapter", "vga", "--log", "/dev/null"}, [&] {
    InitGraphics();
    bgi::SetFillStyle(bgi::SolidFill, kGround);
    bgi::Bar(0, 0, kDrawn - 1, kDrawn - 1);
    // Blue box, a white double frame with a shadow, as the pages' boxes.
    bgi::SetFillStyle(bgi::SolidFill, kShadow);
    bgi::Bar(4, 4, kDrawn - 1, kDrawn - 1);
    bgi::SetFillStyle(bgi::SolidFill, 1);
    bgi::Bar(0, 0, kDrawn - 5, kDrawn - 5);
    bgi::SetColor(15);
    bgi::Rectangle(0, 0, kDrawn - 5, kDrawn - 5);
    bgi::Rectangle(2, 2, kDrawn - 7, kDrawn - 7);
    bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
    bgi::OutTextXY(8, 7, "MT32");
    // The envelope: attack, decay, sustain, release.
    bgi::SetColor(14);
    bgi::SetLineStyle(0, 0xFFFF, bgi::ThickWidth);
    const int points[][2] = {{6, 52}, {16, 19}, {27, 34}, {42, 34}, {53, 52}};
    for (size_t i = 1; i < std::size(points); ++i)
      bgi::Line(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]);
    const pc::Display& screen = pc::TheDisplay();
    for (int y = 0; y < kDrawn; ++y)
      for (int x = 0; x < kDrawn; ++x) {
        const uint8_t colour = screen.Row(y)[x] & 0x0F;
        const uint32_t c = screen.palette[colour];
        uint8_t* px = &rgba[(static_cast<size_t>(y) * kDrawn + x) * 4];
        if (colour == kGround) continue;  // transparent black
        const bool shadow = colour == kShadow;
        px[0] = shadow ? 0 : static_cast<uint8_t>(c >> 16);
        px[1] = shadow ? 0 : static_cast<uint8_t>(c >> 8);
        px[2] = shadow ? 0 : static_cast<uint8_t>(c);
        px[3] = shadow ? 112 : 255;
      }
    pc::Exit(0);
  });
  return rgba;
}

// The drawing at `size` pixels: each pixel the mean of the drawing over its
// area (sampled on a grid fine enough for the ratio, colours weighted by
// their opacity), so small sizes blend rather than drop lines and large ones
// keep the pixels square.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& drawn, int size) {
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
  const int grid = (kDrawn * 4 + size - 1) / size;  // samples a side in each pixel
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
          const int sx = static_cast<int>((x + (i + 0.5) / grid) * kDrawn / size);
          const int sy = static_cast<int>((y + (j + 0.5) / grid) * kDrawn / size);
          const uint8_t* px = &drawn[(static_cast<size_t>(sy) * kDrawn + sx) * 4];
          const double alpha = px[3] / 255.0;
          for (int k = 0; k < 3; ++k) sum[k] += px[k] * alpha;
          sum[3] += alpha;
        }
      uint8_t* px = &out[(static_cast<size_t>(y) * size + x) * 4];
      const double samples = static_cast<double>(grid) * grid;
      for (int k = 0; k < 3; ++k)
        px[k] = sum[3] > 0 ? static_cast<uint8_t>(sum[k] / sum[3] + 0.5) : 0;
      px[3] = static_cast<uint8_t>(sum[3] / samples * 255.0 + 0.5);
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: timbrist-icon DIR   (writes DIR/SIZExSIZE/apps/timbrist.png)\n", stderr);
    return 2;
  }
  int code = 0;
  const std::vector<uint8_t> drawn = DrawIcon(code);
  if (code != 0) return code;
  for (int size : kSizes) {
    const std::string path = std::string(argv[1]) + "/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/timbrist.png";
    if (!pc::WritePngRgba(size, size, Resample(drawn, size), path)) {
      std::fprintf(stderr, "timbrist-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

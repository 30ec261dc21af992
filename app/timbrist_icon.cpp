// timbrist-icon OUT.png: the program's icon, drawn by its own graphics on the
// PC's VGA screen (headless) and written with its own PNG writer: a framed
// box with an envelope graph of a timbre, as the timbre editor draws one.
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/hosts/png_writer.h"
#include "platform/machine.h"
#include "toolkit/toolkit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: timbrist-icon OUT.png\n", stderr);
    return 2;
  }
  constexpr int kSize = 64;
  pc::Display icon;
  const int code = pc::Run({"--headless", "--adapter", "vga", "--log", "/dev/null"}, [&] {
    InitGraphics();
    // Blue ground, a white frame with a shadow, as the pages' boxes.
    bgi::SetFillStyle(bgi::SolidFill, 8);
    bgi::Bar(4, 4, kSize - 1, kSize - 1);
    bgi::SetFillStyle(bgi::SolidFill, 1);
    bgi::Bar(0, 0, kSize - 5, kSize - 5);
    bgi::SetColor(15);
    bgi::Rectangle(0, 0, kSize - 5, kSize - 5);
    bgi::Rectangle(2, 2, kSize - 7, kSize - 7);
    bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
    bgi::OutTextXY(8, 7, "MT32");
    // The envelope: attack, decay, sustain, release.
    bgi::SetColor(14);
    bgi::SetLineStyle(0, 0xFFFF, bgi::ThickWidth);
    const int points[][2] = {{6, 52}, {16, 19}, {27, 34}, {42, 34}, {53, 52}};
    for (size_t i = 1; i < std::size(points); ++i)
      bgi::Line(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]);
    const pc::Display& screen = pc::TheDisplay();
    icon.width = icon.height = kSize;
    icon.palette = screen.palette;
    icon.pixels.assign(static_cast<size_t>(kSize) * kSize, 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) icon.Row(y)[x] = screen.Row(y)[x];
    pc::Exit(0);
  });
  if (code != 0) return code;
  if (!pc::WritePng(icon, argv[1])) {
    std::fprintf(stderr, "timbrist-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

// The display's conversion to the window host's RGB pixels, and the marks of
// what drawing has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bgi/display.h"
#include "tests/platform/bgi/bgi_test_util.h"
#include "tests/platform/pc_harness.h"

namespace {

TEST(BgiDisplay, ConvertToRgbLooksEveryPixelUpInThePalette) {
  // Sizes whose pixel counts end in every remainder of the 16-pixel steps.
  for (const auto& [w, h] :
       {std::pair{640, 350}, std::pair{13, 3}, std::pair{1, 1}, std::pair{17, 2}}) {
    pc::Display d;
    d.width = w;
    d.height = h;
    d.pixels.assign(static_cast<size_t>(w) * h, 0);
    // Entry c gets red c, green 2c and blue 3c, with 0x40 more red when c is odd, so no two
    // entries and no two channels are easily confused: entry 3 is 0x430609.
    for (int c = 0; c < 16; ++c)
      d.palette[c] = 0x010203u * static_cast<uint32_t>(c) + 0x400000u * (c & 1);
    // The value runs through all eight bits, so a lookup that forgot to mask would miss the 16
    // entries: pixel 5 holds 185, which is 0xB9, and must come out as entry 9.
    for (size_t i = 0; i < d.pixels.size(); ++i)
      d.pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);  // high nibbles are not colour
    // One element more than the frame acts as a guard. No palette entry above has its top byte
    // set, so 0xDEADBEEF cannot be mistaken for a converted pixel.
    std::vector<uint32_t> out(d.pixels.size() + 1, 0xDEADBEEF);
    pc::ConvertToRgb(d, out.data());
    for (size_t i = 0; i < d.pixels.size(); ++i)
      ASSERT_EQ(out[i], d.palette[d.pixels[i] & 0x0F]) << w << "x" << h << " pixel " << i;
    EXPECT_EQ(out.back(), 0xDEADBEEFu) << "nothing written past the frame";
  }
}

}  // namespace

// Every drawing operation marks the pixels it changes, and only about those:
// the window converts no more than the marks and misses nothing.
TEST(BgiDisplay, DrawingMarksThePixelsItChanges) {
  using namespace bgi;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and each one sets the styles
    // it depends on itself.
    void (*draw)();
  };
  const Case cases[] = {
      {"a solid bar", [] { SetFillStyle(SolidFill, 15), Bar(10, 20, 100, 40); }},
      {"a patterned bar cut by its viewport",
       [] {
         // Coordinates count from the viewport's corner, so the bar spans x 40 to 350 and y 40 to
         // 70 on the screen, of which x 50 to 200 and y 50 to 70 remain.
         SetViewPort(50, 50, 200, 100, true), SetFillStyle(InterleaveFill, 7),
             Bar(-10, -10, 300, 20);
       }},
      {"a bar of whole rows", [] { SetFillStyle(SolidFill, 9), Bar(0, 300, 639, 349); }},
      {"a thin diagonal line", [] { SetColor(14), Line(5, 300, 600, 10); }},
      {"a thick line",
       [] { SetLineStyle(SolidLn, 0, ThickWidth), SetColor(3), Line(100, 100, 105, 250); }},
      {"a thick rectangle",
       [] { SetLineStyle(SolidLn, 0, ThickWidth), Rectangle(600, 340, 20, 2); }},
      {"a pixel in the corner", [] { PutPixel(639, 349, 4); }},
      {"a pixel outside the viewport",
       [] { SetViewPort(0, 0, 10, 10, true), PutPixel(20, 20, 4); }},
      {"the PC font at size 2",
       [] { SetTextStyle(DefaultFont, HorizDir, 2), OutTextXY(30, 60, "Hello"); }},
      {"the PC font upwards, centred",
       [] {
         SetTextStyle(DefaultFont, VertDir, 1), SetTextJustify(CenterText, CenterText),
             OutTextXY(300, 170, "Up");
       }},
      {"the Small font centred with descenders",
       [] {
         SetTextStyle(SmallFont, HorizDir, 5), SetTextJustify(CenterText, CenterText),
             OutTextXY(320, 175, "Qg|jpy");
       }},
      {"the Small font at a user size, on its baseline",
       [] {
         // The ratios 4/4 and 3/4 keep the full width and take three quarters of the height.
         SetTextStyle(SmallFont, HorizDir, UserCharSize), SetUserCharSize(4, 4, 3, 4);
         SetTextJustify(LeftText, BottomText), OutTextXY(200, 200, "gy|Q W");
       }},
      {"the Small font upwards, right-justified",
       [] {
         SetTextStyle(SmallFont, VertDir, 4), SetTextJustify(RightText, TopText),
             OutTextXY(500, 300, "Wjq");
       }},
      {"screen bytes written",
       [] {
         // Ten columns of eight pixels on four planes need 40 bytes. Starting at column 3 they
         // cover x 24 to 103 of row 100.
         uint8_t bytes[40];
         for (int i = 0; i < 40; ++i) bytes[i] = static_cast<uint8_t>(0x5A + i);
         WriteScreenBytes(100, 3, 10, bytes);
       }},
      {"screen bytes inverted", [] { InvertScreenBytes(7, 0, 80); }},
      {"console text on the graphics screen",
       [] { pc::ConsoleGotoXY(5, 10), pc::ConsoleWrite("AB"); }},
  };
  pctest::ScratchDir dir;
  pctest::RunHeadless("", [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Starting the adapter again for each case keeps a viewport, line style or font set by one
      // case from reaching the next.
      bgitest::StartAdapter("ega");
      pc::Display& d = pc::TheDisplay();
      // Marks left by the start are dropped just before the snapshot, so the marks and the pixel
      // comparison both cover c.draw() and nothing else.
      d.ForgetChanges();
      const std::vector<uint8_t> before = d.pixels;
      c.draw();
      // With the whole screen flagged as changed, the row marks examined below would prove
      // nothing.
      ASSERT_FALSE(d.allChanged);
      int changed = 0, unmarked = 0;
      long marked = 0;
      for (int y = 0; y < d.height; ++y) {
        const pc::RowChange& mark = d.changes[y];
        // Both ends of a mark are inclusive, so first 10 and last 100 count 91 pixels. A row
        // without a mark has last before first, and the max keeps it from lowering the sum.
        marked += std::max(0, mark.last - mark.first + 1);
        for (int x = 0; x < d.width; ++x) {
          if (d.Row(y)[x] == before[size_t(y) * d.width + x]) continue;
          ++changed;
          // When last lies before first, this holds for every x, so a changed pixel in an unmarked
          // row is counted too.
          if (x < mark.first || x > mark.last) ++unmarked;
        }
      }
      EXPECT_EQ(unmarked, 0) << "of " << changed << " changed pixels";
      if (std::string(c.what) == "a pixel outside the viewport") {
        EXPECT_EQ(marked, 0);
      } else {
        // A case that drew nothing would pass the unmarked check without testing it, so some pixel
        // has to differ from the snapshot.
        EXPECT_GT(changed, 0);
      }
    }
  });
}

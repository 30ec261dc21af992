// The graphics layer's drawing on small pixel fixtures: inclusive corners,
// thick lines, the fill styles, clipping at the screen edge.
#include <gtest/gtest.h>

#include "tests/platform/bgi/bgi_test_util.h"

namespace {

using namespace bgi;
using bgitest::Pixels;

// Each test begins on a fresh 640x350 screen with 16 colours. Pixels reads back a rectangle, both
// corners included, as one hex digit per pixel with a dot for colour 0 and a newline after each
// row.
class BgiDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(bgitest::StartAdapter("ega"), grOk); }
  void TearDown() override { CloseGraph(); }
};

TEST_F(BgiDraw, BarFillsBothCornersAndDrawsNoBorder) {
  SetColor(15);
  SetFillStyle(SolidFill, 4);
  Bar(2, 1, 5, 3);
  EXPECT_EQ(Pixels(0, 0, 7, 4),
            "........\n"
            "..4444..\n"
            "..4444..\n"
            "..4444..\n"
            "........\n");
  // The corners are sorted to x 6 to 7 and y 3 to 4. The 4s in column 5 of the picture below still
  // belong to the first bar.
  Bar(7, 4, 6, 3);  // corners given swapped
  EXPECT_EQ(Pixels(5, 2, 8, 5),
            "4...\n"
            "444.\n"
            ".44.\n"
            "....\n");
}

TEST_F(BgiDraw, RectangleAndLineIncludeBothEndPoints) {
  SetColor(14);
  Rectangle(1, 1, 5, 4);
  Line(7, 0, 10, 3);
  Line(12, 2, 12, 2);  // one point
  EXPECT_EQ(Pixels(0, 0, 12, 5),
            ".......E.....\n"
            ".EEEEE..E....\n"
            ".E...E...E..E\n"
            ".E...E....E..\n"
            ".EEEEE.......\n"
            ".............\n");
}

TEST_F(BgiDraw, ThickLinesAreThreePixelsWide) {
  SetColor(15);
  SetLineStyle(SolidLn, 0, ThickWidth);
  // Only the width grows: rows 1 to 3 are inked, but x still runs from 1 to 6.
  Line(1, 2, 6, 2);  // horizontal: widened up and down
  Line(9, 1, 9, 3);  // vertical: widened left and right
  EXPECT_EQ(Pixels(0, 0, 11, 4),
            "............\n"
            ".FFFFFF.FFF.\n"
            ".FFFFFF.FFF.\n"
            ".FFFFFF.FFF.\n"
            "............\n");
  ClearDevice();
  // The border covers x 1 to 9 and y 1 to 8 around a hole at x 4 to 6, y 4 to 5. Thick lines are
  // not lengthened at their ends, so four of them alone would leave pixel (1, 1) empty; the
  // rectangle has to fill it.
  Rectangle(2, 2, 8, 7);  // square outer corners
  EXPECT_EQ(Pixels(0, 0, 10, 9),
            "...........\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            ".FFF...FFF.\n"
            ".FFF...FFF.\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            ".FFFFFFFFF.\n"
            "...........\n");
  SetLineStyle(SolidLn, 0, NormWidth);
  ClearDevice();
  Line(0, 1, 3, 1);
  EXPECT_EQ(Pixels(0, 0, 3, 2), "....\nFFFF\n....\n") << "normal width again";
}

TEST_F(BgiDraw, FillStylesOnTheScreensGrid) {
  struct Case {
    const char* name;
    int style;
    const char* rows;
  };
  // The highest bit is the leftmost pixel: 0x55 is 01010101b and gives .C.C.C.C in the first row.
  const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  const Case cases[] = {
      {"empty: the background over ink", EmptyFill, "........\n........\n........\n........\n"},
      {"solid", SolidFill, "CCCCCCCC\nCCCCCCCC\nCCCCCCCC\nCCCCCCCC\n"},
      {"interleave", InterleaveFill, "CC..CC..\n..CC..CC\nCC..CC..\n..CC..CC\n"},
      {"user checkerboard", UserFill, ".C.C.C.C\nC.C.C.C.\n.C.C.C.C\nC.C.C.C.\n"},
  };
  for (const Case& c : cases) {
    SetFillStyle(SolidFill, 9);
    // Without ink below, an empty fill that painted nothing would look the same as one that paints
    // the background.
    Bar(0, 0, 15, 7);  // ink underneath
    if (c.style == UserFill)
      SetFillPattern(checker, 12);
    else
      SetFillStyle(c.style, 12);
    Bar(8, 0, 15, 3);  // aligned to the screen: x 8..15, rows 0..3
    EXPECT_EQ(Pixels(8, 0, 15, 3), c.rows) << c.name;
    EXPECT_EQ(Pixels(8, 4, 9, 4), "99\n") << c.name << ": nothing outside the bar";
  }
  // A bar that starts off the grid continues the pattern of its neighbour.
  SetFillStyle(InterleaveFill, 12);
  // The pattern is chosen by screen position, not by the bar's corner. Row 10 is even and has
  // CC..CC.., whose columns 3 to 6 are .CC.; row 11 has ..CC..CC, which gives C..C.
  Bar(3, 10, 6, 11);
  EXPECT_EQ(Pixels(3, 10, 6, 11), ".CC.\nC..C\n");
}

TEST_F(BgiDraw, DrawingIsClippedAtTheScreenEdge) {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(SolidFill, 15);
  Bar(630, 340, 700, 400);
  // Only x 0 to 1 of row 0 is on the screen, the FF expected below.
  Bar(-20, -20, 1, 0);
  SetColor(10);
  Line(-100, 5, 2, 5);
  // This line enters through the top edge and leaves through the right one near row 164, clear of
  // the areas compared below.
  Line(600, -50, 700, 500);
  Rectangle(-5, 20, 3, 30);
  // In a row-major buffer 640 pixels wide, an unchecked write here would land on (0, 1), which the
  // comparison of rows 0 and 1 expects to be blank.
  PutPixel(640, 0, 15);
  PutPixel(-1, 0, 15);
  SetTextJustify(LeftText, BottomText);
  OutTextXY(636, 200, "WWW");
  SetTextStyle(SmallFont, HorizDir, 5);
  OutTextXY(-3, 60, "Wx");
  EXPECT_EQ(Pixels(636, 346, 639, 349), "FFFF\nFFFF\nFFFF\nFFFF\n");
  EXPECT_EQ(Pixels(0, 0, 2, 1), "FF.\n...\n");
  EXPECT_EQ(Pixels(0, 5, 3, 5), "AAA.\n");
  EXPECT_EQ(Pixels(637, 192, 639, 192), "AA.\n") << "the text's first glyph, cut at the edge";
  // These are the same eight rows as the text at x 636, but at the left edge, where glyph pixels
  // past x 639 could reappear.
  std::string blank;
  for (int i = 0; i < 8; ++i) blank += "........\n";
  EXPECT_EQ(Pixels(0, 192, 7, 199), blank) << "nothing wraps to the next row";
  EXPECT_EQ(GetPixel(640, 0), 0) << "off the screen reads as 0";
}

TEST_F(BgiDraw, ColoursAreCutToTheAdaptersPlanes) {
  // The fixture has already started the 16-colour adapter, so that one is closed before the
  // two-plane one starts.
  CloseGraph();
  ASSERT_EQ(bgitest::StartAdapter("ega64"), grOk);
  SetColor(14);  // 1110b on two planes: 2
  Line(0, 0, 1, 0);
  // 0111b cut to two planes is 3, the last digit expected below.
  SetFillStyle(SolidFill, 7);
  Bar(2, 0, 2, 0);
  EXPECT_EQ(Pixels(0, 0, 2, 0), "223\n");
}

TEST_F(BgiDraw, PixelsAndThePositionReadBack) {
  PutPixel(3, 4, 9);
  EXPECT_EQ(GetPixel(3, 4), 9);
  MoveTo(17, 23);
  EXPECT_EQ(GetX(), 17);
  EXPECT_EQ(GetY(), 23);
  // Taken before the fill style is set, so the single step expected below also shows that setting
  // a style does not count as drawing. The bar covers 350 rows and still adds only 1.
  const uint64_t g = pc::TheDisplay().generation;
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, 639, 349);
  EXPECT_EQ(pc::TheDisplay().generation, g + 1) << "one Touch per call";
}

}  // namespace

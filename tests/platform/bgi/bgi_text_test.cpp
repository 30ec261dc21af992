// The graphics layer's text: bottom-justified rows of the PC font, and
// TextWidth/TextHeight against what OutText and OutTextXY draw, both fonts.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/bgi/bgi_test_util.h"

namespace {

using namespace bgi;
using bgitest::InkExtent;
using bgitest::Pixels;

// Checks where text lands on the screen and whether the measuring calls agree with the drawing.
// The fixture opens a 640 x 480 screen with left and bottom justification, and closes it after
// each test. Tests choose a style, draw on a cleared screen and take the bounding box of the ink,
// which they compare with TextWidth and TextHeight. The two fonts differ at the baseline: the
// default font's cell ends one row above the given y, while the small font's capitals stand on y
// itself.
class BgiText : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(bgitest::StartAdapter("vga", false), grOk);  // 640 x 480: room for size 5
    SetTextJustify(LeftText, BottomText);
  }
  void TearDown() override { CloseGraph(); }
};

// One text style. The four ratio members count only when `size` is UserCharSize: multX/divX scales
// the width and multY/divY the height.
struct Style {
  const char* name;
  int font, size;
  int multX = 1, divX = 1, multY = 1, divY = 1;
};
// The ratios are set ahead of SetTextStyle, which itself carries only the size code.
void Apply(const Style& s) {
  if (s.size == UserCharSize) SetUserCharSize(s.multX, s.divX, s.multY, s.divY);
  SetTextStyle(s.font, HorizDir, s.size);
}
const Style kStyles[] = {
    {"default 1", DefaultFont, 1},
    {"default 2", DefaultFont, 2},
    {"default 3", DefaultFont, 3},
    {"default 4", DefaultFont, 4},
    {"default 5", DefaultFont, 5},
    {"small 1", SmallFont, 1},
    {"small 2", SmallFont, 2},
    {"small 3", SmallFont, 3},
    {"small 4", SmallFont, 4},
    {"small 5", SmallFont, 5},
    {"small user 4/4 3/4", SmallFont, UserCharSize, 4, 4, 3, 4},
    {"small user 5/4 3/4", SmallFont, UserCharSize, 5, 4, 3, 4},
    {"small user 4/3 2/3", SmallFont, UserCharSize, 4, 3, 2, 3},
};

TEST_F(BgiText, DefaultFontRowsEndJustAboveTheGivenY) {
  // A text row as the toolkit writes it on CGA: baseline 8 * 2 + 1.
  CloseGraph();
  // This replaces the screen that SetUp opened; TearDown then closes the CGA one.
  ASSERT_EQ(bgitest::StartAdapter("cga"), grOk);
  SetTextJustify(LeftText, BottomText);
  // With y = 17 the 8-row cell takes rows 9 to 16. The letter fills 9 to 15, row 16 is the cell's
  // own blank row, and row 17 stays untouched.
  OutTextXY(8, 17, "A");
  EXPECT_EQ(Pixels(8, 8, 15, 17),
            "........\n"
            "...11...\n"
            "..1111..\n"
            ".11..11.\n"
            ".11..11.\n"
            ".111111.\n"
            ".11..11.\n"
            ".11..11.\n"
            "........\n"
            "........\n");
  EXPECT_EQ(TextHeight("A"), 8);
  EXPECT_EQ(TextWidth("A"), 8);
}

TEST_F(BgiText, WidthAndHeightAgreeWithTheDrawnText) {
  const int x0 = 40, y0 = 240;
  for (const Style& s : kStyles) {
    SCOPED_TRACE(s.name);
    Apply(s);
    for (const char* text : {"W", "Q", "QW", "HEW", "MIXTURE"}) {
      SCOPED_TRACE(text);
      ClearDevice();
      OutTextXY(x0, y0, text);
      const bgitest::Extent e = InkExtent();
      const int w = TextWidth(text), h = TextHeight(text);
      ASSERT_FALSE(e.Empty());
      if (s.font == DefaultFont) {
        // Cells of 8 x 8 pixels, each scaled; capitals in cell columns 1..6, rows 0..6.
        const int n = s.size;
        // For "QW" at size 2 the width is 32 and the height 16, so the ink runs from x 42 to 69
        // and from y 224 to 237.
        EXPECT_EQ(w, 8 * n * static_cast<int>(std::string(text).size()));
        EXPECT_EQ(h, 8 * n);
        EXPECT_EQ(e.x1, x0 + n);
        EXPECT_EQ(e.x2, x0 + w - 1 - n);
        EXPECT_EQ(e.y1, y0 - h);
        EXPECT_EQ(e.y2, y0 - 1 - n);
      } else {
        // Capitals fill the rows y - h + 1 .. y and the width less the last gap.
        EXPECT_EQ(e.x1, x0);
        // "W" at size 4 measures 6 by 6: its ink takes columns 40 to 44 and rows 235 to 240, with
        // column 45 left as the gap.
        EXPECT_EQ(e.x2, x0 + w - 2);
        EXPECT_EQ(e.y1, y0 - h + 1);
        EXPECT_EQ(e.y2, y0);
      }
      // The ink has been measured by now, so this second drawing tests only how the current
      // position moves.
      MoveTo(x0, y0 + 100);
      OutText(text);
      EXPECT_EQ(GetX(), x0 + w) << "OutText moves on by the text's width";
      EXPECT_EQ(GetY(), y0 + 100);
    }
  }
}

TEST_F(BgiText, EverySmallGlyphStaysInsideItsWidthAndUnderTheCapitals) {
  const int x0 = 40, y0 = 240;
  for (const Style& s : kStyles) {
    if (s.font != SmallFont) continue;
    SCOPED_TRACE(s.name);
    Apply(s);
    // The height of a capital is the yardstick for all glyphs of the style, descenders included.
    const int h = TextHeight("Q");
    // The printable ASCII codes without the space, which would leave no ink and fail the check for
    // an empty extent.
    for (int code = 0x21; code < 0x7F; ++code) {
      const std::string text(1, static_cast<char>(code));
      ClearDevice();
      OutTextXY(x0, y0, text);
      const bgitest::Extent e = InkExtent();
      ASSERT_FALSE(e.Empty()) << "'" << text << "' draws something";
      EXPECT_GE(e.x1, x0) << text;
      EXPECT_LE(e.x2, x0 + TextWidth(text) - 2) << text << ": a free column before the next";
      EXPECT_GE(e.y1, y0 - h + 1) << text;
      // The allowance below the baseline is a third of the height, rounded up: 1 row for height 2,
      // 2 rows for 6, 3 rows for 8.
      EXPECT_LE(e.y2, y0 + (h + 2) / 3) << text << ": descenders stay short";
    }
  }
}

// The sizes the toolkit centres titles and pitches small text by.
TEST_F(BgiText, SmallFontMetricsPerSize) {
  // The expected pixel sizes are exact, so a change in how scaled sizes are rounded shows here.
  struct Case {
    Style style;
    int heightQ, widthW;
  };
  const Case cases[] = {
      {{"small 1", SmallFont, 1}, 2, 3},
      {{"small 2", SmallFont, 2}, 3, 4},
      {{"small 3", SmallFont, 3}, 5, 5},
      {{"small 4", SmallFont, 4}, 6, 6},
      {{"small 5", SmallFont, 5}, 8, 7},
      {{"title on 200 lines", SmallFont, UserCharSize, 4, 4, 3, 4}, 4, 6},
      {{"label 5 on 200 lines", SmallFont, UserCharSize, 5, 4, 3, 4}, 4, 7},
      {{"label 4 on 200 lines", SmallFont, UserCharSize, 4, 3, 2, 3}, 4, 7},
  };
  for (const Case& c : cases) {
    Apply(c.style);
    EXPECT_EQ(TextHeight("Q"), c.heightQ) << c.style.name;
    EXPECT_EQ(TextWidth("W"), c.widthW) << c.style.name;
    EXPECT_EQ(TextWidth("Q"), c.widthW) << c.style.name << ": capitals share a width";
  }
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(TextWidth("Q") * 5, TextWidth("TITLE") + 2) << "the narrow I";
  EXPECT_EQ(TextWidth("\x0E"), TextWidth("?")) << "codes without a shape draw as '?'";
}

TEST_F(BgiText, TitleTextFitsInsideTheTitleBars) {
  // Bars of 9 rows (350-line screens, size 4) and of 7 rows (200-line, 3/4 high):
  // the text drawn on bar bottom - 1 stays off the bar's outline rows.
  struct Case {
    int barRows;
    Style style;
  };
  for (const Case& c : {Case{9, {"size 4", SmallFont, 4}},
                        Case{7, {"user", SmallFont, UserCharSize, 4, 4, 3, 4}}}) {
    ClearDevice();
    Apply(c.style);
    // With 9 rows the bar spans 100 to 108 and the text, 6 high on baseline 107, takes rows 102 to
    // 107. With 7 rows it spans 100 to 106 and the text, 4 high, takes 102 to 105.
    const int top = 100, bottom = top + c.barRows - 1;
    OutTextXY(20, bottom - 1, "TIMBRE BANK");
    const bgitest::Extent e = InkExtent();
    EXPECT_GT(e.y1, top) << c.style.name;
    EXPECT_LT(e.y2, bottom) << c.style.name;
  }
}

TEST_F(BgiText, OtherJustificationsAndTheVerticalDirectionAreDefined) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(CenterText, TopText);
  OutTextXY(100, 50, "WW");
  bgitest::Extent e = InkExtent();
  // Two cells are 16 pixels wide and centred on 100, so they start at 92; the blank first and last
  // cell columns leave ink from 93 to 106.
  EXPECT_EQ(e.x1, 100 - 8 + 1);
  EXPECT_EQ(e.x2, 100 + 8 - 2);
  EXPECT_EQ(e.y1, 50);
  ClearDevice();
  SetTextJustify(RightText, BottomText);
  MoveTo(100, 50);
  OutText("WW");
  e = InkExtent();
  // The right-justified cells end at pixel 99, whose column is blank in the W.
  EXPECT_EQ(e.x2, 100 - 2);
  EXPECT_EQ(GetX(), 100) << "only left-justified text moves the position";
  ClearDevice();
  SetTextJustify(LeftText, BottomText);
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(100, 50, "WW");
  e = InkExtent();
  // Turned upright, the text is one cell (8 pixels) wide to the left of x and two cells (16
  // pixels) high above y.
  EXPECT_GE(e.x1, 100 - 8);
  EXPECT_LE(e.x2, 99);
  EXPECT_GE(e.y1, 50 - 16);
  EXPECT_LE(e.y2, 49);
  SetTextJustify(7, 0);
  EXPECT_EQ(GraphResult(), grError);
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(TextHeight("Q"), 32) << "the default font stands in, at that size";
}

}  // namespace

// The line clipper, world lines, fixed-pitch small text and labels.
#include <gtest/gtest.h>

#include "toolkit/toolkit_harness.h"

namespace {

// Window columns 10..19 and rows 50..149: pixels x 80..159, y 50..149.
void SelectTestWindow() {
  // Column bounds count cells 8 pixels wide while rows are plain pixels: column 10 starts at 10 *
  // 8 = 80 and column 19 ends at 19 * 8 + 7 = 159.
  DefineWindow(4, 10, 50, 19, 149);
  SelectWindow(4);
}

// The ends in out are compared even when result is false, so a case also fixes what ClipLine
// leaves in its arguments for a rejected segment.
struct ClipCase {
  const char* what;
  int16_t in[4];
  bool clipping;
  int16_t out[4];
  bool result;
};

TEST(WorldDrawing, ClipLineCutsSegmentsToTheWindow) {
  // Cut coordinates are truncated: from (100, 100) to (400, 160) the line reaches x 159 at y
  // 111.8, expected as 111. The corner miss follows its slope of 1/5 down to the top row 50, which
  // gives x 250, right of the window, so both ends collapse there. The widest case spans 65534,
  // more than an int16_t difference can hold.
  const ClipCase cases[] = {
      {"inside", {90, 60, 150, 140}, true, {90, 60, 150, 140}, true},
      {"point inside", {100, 100, 100, 100}, true, {100, 100, 100, 100}, true},
      {"horizontal above", {0, 10, 300, 10}, true, {80, 10, 159, 10}, false},
      {"horizontal across", {0, 100, 300, 100}, true, {80, 100, 159, 100}, true},
      {"inside to far right", {100, 100, 400, 160}, true, {100, 100, 159, 111}, true},
      {"diagonal through two edges", {60, 60, 180, 180}, true, {80, 80, 149, 149}, true},
      {"vertical left of the window", {10, 0, 10, 300}, true, {10, 50, 10, 149}, false},
      {"vertical across", {100, 0, 100, 300}, true, {100, 50, 100, 149}, true},
      {"missing past a corner", {0, 0, 100, 20}, true, {250, 50, 250, 50}, false},
      {"point outside", {10, 10, 10, 10}, true, {10, 10, 10, 10}, false},
      {"clamped ends on both sides", {-32767, 100, 32767, 100}, true, {80, 100, 159, 100}, true},
      {"clipping off", {-500, 10, 900, 700}, false, {-500, 10, 900, 700}, true},
  };
  for (const ClipCase& c : cases) {
    // ClipLine writes the cut ends back into its arguments, so each case works on a copy and the
    // table stays const.
    int16_t v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    bool result = false;
    tktest::Run("vga", "", [&] {
      tktest::StartGraphics();
      SelectTestWindow();
      // Clipping is switched off after the window is selected, so the selection cannot override
      // it.
      if (!c.clipping) ClippingOff();
      result = ClipLine(v[0], v[1], v[2], v[3]);
    });
    SCOPED_TRACE(c.what);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), std::vector<int16_t>(c.out, c.out + 4));
  }
}

// Each image is compared with a plain bgi line drawn in the same session, with the screen cleared
// between captures.
TEST(WorldDrawing, WorldLinesAreClippedUnlessInPixelMode) {
  std::vector<uint8_t> clipped, unclipped, expectedClipped, expectedUnclipped;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    bgi::SetColor(toolkitState.MaxColor);
    DefineWorld(2, 0, 0, 100, 100);
    SelectWorld(2);
    SelectTestWindow();
    // World x 0..100 on pixels 80..159 and y 0..100 on 50..149.
    WorldLine(-50, 50, 150, 50);
    clipped = tktest::Pixels();
    bgi::ClearDevice();
    // World y 50 falls at 50 + 99 / 2 = 99.5, truncated to row 99, and the line's ends beyond
    // world x 0 and 100 are cut to columns 80 and 159.
    bgi::Line(80, 99, 159, 99);
    expectedClipped = tktest::Pixels();
    bgi::ClearDevice();
    toolkitState.PixelMode = true;
    // The fractions show truncation rather than rounding: 10.9 becomes 10 and 20.9 becomes 20. Row
    // 20 lies above the window, so the line appears only if it is not clipped.
    WorldLine(10.9, 20.2, 300.7, 20.9);
    unclipped = tktest::Pixels();
    bgi::ClearDevice();
    bgi::Line(10, 20, 300, 20);
    expectedUnclipped = tktest::Pixels();
  });
  EXPECT_TRUE(clipped == expectedClipped);
  EXPECT_TRUE(unclipped == expectedUnclipped);
}

TEST(WorldDrawing, PixelLineDropsWhatMissesTheWindow) {
  std::vector<uint8_t> after;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    bgi::SetColor(toolkitState.MaxColor);
    SelectTestWindow();
    // ClipLine turns this segment into 80..159 on row 10 and returns false. Those are valid screen
    // coordinates, so drawing without heeding the result would light pixels.
    PixelLine(0, 10, 300, 10);
    PixelLine(0, 0, 100, 20);
    after = tktest::Pixels();
  });
  EXPECT_EQ(std::count(after.begin(), after.end(), 0), static_cast<long>(after.size()));
}

TEST(WorldDrawing, SmallTextIsSetAtTheWidthOfWPlusOne) {
  for (const char* adapter : {"vga", "cga"}) {
    std::vector<uint8_t> narrow, narrowExpected, wide, wideExpected;
    tktest::Run(adapter, "", [&] {
      tktest::StartGraphics();
      bgi::SetColor(toolkitState.MaxColor);
      PixelSmallText(100, 100, 4, "il");
      narrow = tktest::Pixels();
      // Drivers numbered below EGA get size 3 for a requested size 4, hence the run on both
      // adapters.
      const int size = toolkitState.GraphDriver < bgi::EGA ? 3 : 4;
      bgi::ClearDevice();
      bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, size);
      // The width depends on the current font and size, so the pitch is measured after
      // SetTextStyle.
      const int pitch = bgi::TextWidth("W") + 1;
      bgi::OutTextXY(100, 100, "i");
      bgi::OutTextXY(100 + pitch, 100, "l");
      narrowExpected = tktest::Pixels();
      bgi::ClearDevice();
      PixelSmallText(100, 100, 4, "WW");
      wide = tktest::Pixels();
      bgi::ClearDevice();
      bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, size);
      bgi::OutTextXY(100, 100, "W");
      bgi::OutTextXY(100 + pitch, 100, "W");
      wideExpected = tktest::Pixels();
    });
    SCOPED_TRACE(adapter);
    EXPECT_TRUE(narrow == narrowExpected);
    EXPECT_TRUE(wide == wideExpected);
  }
}

// A label: its box in LabelColor from y - TextHeight("Q") to y + 1, its
// shadow cleared half a cell right and a quarter cell down.
TEST(WorldDrawing, LabelsStandOnAShadowInTheirColours) {
  struct Case {
    const char* adapter;
    int box, text;
    int multX, divX, multY, divY;  // 0: plain size 5
  };
  const Case cases[] = {{"ega", 4, 15, 0, 0, 0, 0}, {"cga", 1, 0, 5, 4, 3, 4}};
  for (const Case& c : cases) {
    int width = 0, height = 0, cellHeight = 0;
    std::vector<uint8_t> px;
    int screenWidth = 640;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      SelectWindow(1);
      FillWindow(1);  // a lit background shows the cleared shadow
      PixelLabel(100, 60, 5, "LABEL");
      px = tktest::Pixels();
      // The label's style is set again here because TextWidth and TextHeight measure with the
      // current style.
      if (c.multX) {
        bgi::SetUserCharSize(c.multX, c.divX, c.multY, c.divY);
        bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, bgi::UserCharSize);
      } else {
        bgi::SetTextStyle(bgi::SmallFont, bgi::HorizDir, 5);
      }
      width = bgi::TextWidth("LABEL");
      height = bgi::TextHeight("Q");
      cellHeight = toolkitState.CellHeight;
    });
    SCOPED_TRACE(c.adapter);
    auto at = [&](int x, int y) {
      return static_cast<int>(px[static_cast<size_t>(y) * screenWidth + x]);
    };
    // The box's corners and edges.
    EXPECT_EQ(at(99, 60 - height), c.box);
    EXPECT_EQ(at(100 + width, 61), c.box);
    // The shadow below and right of the box.
    const int sx = 104, sy = 60 + cellHeight / 4;
    // The shadow ends 4 pixels right of the box's last column, 100 + width. With a CellHeight of
    // 8, sy is 62, one row below the box, so this pixel belongs to the shadow alone.
    EXPECT_EQ(at(sx + width, sy), 0) << "shadow's lower right corner";
    EXPECT_EQ(at(sx + width + 1, sy), 1 == c.box ? 1 : 15) << "background beyond the shadow";
    // Some pixels of the text, none of another colour inside the box.
    int textPixels = 0;
    for (int y = 60 - height; y <= 61; ++y) {
      for (int x = 99; x <= 100 + width; ++x) {
        // ASSERT stops the test at the first stray pixel instead of reporting every one in the
        // box.
        ASSERT_TRUE(at(x, y) == c.box || at(x, y) == c.text) << x << ", " << y;
        textPixels += at(x, y) == c.text;
      }
    }
    // The loop above would also accept a box without text, so a minimum of lit text pixels is
    // required.
    EXPECT_GT(textPixels, 20);
  }
}

TEST(WorldDrawing, PixelModeTakesWorldTextPositionsAsPixels) {
  std::vector<uint8_t> label, labelExpected, text, textExpected;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    DefineWorld(2, 0, 0, 10, 10);
    SelectWorld(2);
    SelectTestWindow();
    toolkitState.PixelMode = true;
    // The world 0..10 stays selected, so a position still converted through it would miss pixel
    // (200, 120), where the truncated arguments belong.
    WorldLabel(200.9, 120.6, 4, "AB");
    WorldSmallText(300.7, 200.2, 4, "CD");
    label = tktest::Pixels();
    bgi::ClearDevice();
    PixelLabel(200, 120, 4, "AB");
    PixelSmallText(300, 200, 4, "CD");
    labelExpected = tktest::Pixels();
    bgi::ClearDevice();
    // With the mode off again, the same call must go through the world: (5, 5) is its centre and
    // lands in the middle of the test window.
    toolkitState.PixelMode = false;
    WorldLabel(5, 5, 4, "AB");
    text = tktest::Pixels();
    bgi::ClearDevice();
    PixelLabel(WorldToPixelX(5), WorldToPixelY(5), 4, "AB");
    textExpected = tktest::Pixels();
  });
  EXPECT_TRUE(label == labelExpected);
  EXPECT_TRUE(text == textExpected);
}

}  // namespace

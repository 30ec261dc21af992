// Panels, shadows, cell lines and the background pattern.
#include "editing/panels.h"

#include <gtest/gtest.h>

#include "toolkit/toolkit_harness.h"

namespace {

TEST(Panels, ClearWholeScreenPatternsTheLayoutsColumns) {
  struct Case {
    const char* adapter;
    int firstX, lastX;  // the patterned pixel columns
  };
  for (const Case& c : {Case{"vga", 0, 639}, Case{"cga", 0, 639}, Case{"herc", 16, 687}}) {
    std::vector<uint8_t> px;
    int width = 0, height = 0, maxColor = 0;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      ClearWholeScreen();
      px = tktest::Pixels();
      width = toolkitState.ScreenMaxX + 1;
      height = toolkitState.ScreenMaxY + 1;
      maxColor = toolkitState.MaxColor;
    });
    SCOPED_TRACE(c.adapter);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= c.firstX && x <= c.lastX;
        // The interleaving pattern: CCh on even rows, 33h on odd rows.
        const uint8_t bits = y % 2 == 0 ? 0xCC : 0x33;
        const int expected = inside && (bits & (0x80 >> (x % 8))) ? maxColor : 0;
        ASSERT_EQ(px[static_cast<size_t>(y) * width + x], expected) << x << ", " << y;
      }
    }
  }
}

// A panel with its shadow on the background: a cleared inside, the frame,
// a title bar at the top, and the shadow one column right and a quarter
// cell down.
TEST(Panels, DrawPanelFramesWithATitleBarAndAShadow) {
  struct Case {
    const char* adapter;
    int bottomExtra;  // the 200-line screens and EGA64 reach one row further
  };
  for (const Case& c : {Case{"ega", 0}, Case{"cga", 1}, Case{"ega64", 1}}) {
    std::vector<uint8_t> px;
    WindowSlot slot;
    int cell = 0, quarter = 0, bar = 0, maxColor = 0;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      ClearWholeScreen();
      panelState.ShadowsOn = true;
      DrawPanel(10, 3, 30, 8, "PART  PROGRAM");
      px = tktest::Pixels();
      slot = toolkitState.Windows[kPanelWindow];
      cell = toolkitState.CellHeight;
      quarter = toolkitState.QuarterCell;
      bar = toolkitState.TitleBarHeight;
      maxColor = toolkitState.MaxColor;
    });
    SCOPED_TRACE(c.adapter);
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * 640 + x]); };
    const int top = 3 * cell, bottom = 8 * cell + c.bottomExtra;
    EXPECT_TRUE(slot.HasTitleBar && slot.TitleOnTop);
    EXPECT_EQ(slot.Top, top + bar);
    EXPECT_EQ(slot.Bottom, bottom);
    EXPECT_TRUE(slot.Left == 10 && slot.Right == 30);
    EXPECT_EQ(at(80, top + bar), maxColor) << "frame's left edge";
    EXPECT_EQ(at(247, bottom), maxColor) << "frame's lower right corner";
    EXPECT_EQ(at(81, top + 1), maxColor) << "title bar";
    EXPECT_EQ(at(100, bottom - 2), 0) << "cleared inside";
    // The shadow: columns 11..31, rows from a quarter cell below the top to
    // a quarter cell below row 8.
    EXPECT_EQ(at(255, 8 * cell + quarter), 0) << "shadow's lower right corner";
    EXPECT_EQ(at(90, 8 * cell + quarter), 0) << "shadow's bottom";
    EXPECT_EQ(at(250, top + quarter), 0) << "shadow's upper right corner";
    EXPECT_EQ(at(248, top + quarter - 1) + at(248, top + quarter - 2), maxColor)
        << "background above it";
    EXPECT_EQ(at(256, 5 * cell) + at(256, 5 * cell + 1), maxColor) << "background right of it";
    EXPECT_EQ(at(88, 8 * cell + quarter + 1) + at(88, 8 * cell + quarter + 2), maxColor)
        << "and below it";
  }
}

TEST(Panels, DoublePanelHasBarsAtTopAndBottom) {
  std::vector<uint8_t> px;
  WindowSlot slot;
  bool barOnTopAfter = false;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    ClearWholeScreen();
    DrawDoublePanel(10, 3, 30, 8, "UPPER", "LOWER");
    px = tktest::Pixels();
    slot = toolkitState.Windows[kPanelWindow];
    barOnTopAfter = toolkitState.TitleBarOnTop;
  });
  auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * 640 + x]); };
  // Rows 42 .. 126 (row 9 ends at 9 * 14): top bar 42..50, bottom bar 118..126.
  EXPECT_EQ(at(81, 43), 15) << "top bar";
  EXPECT_EQ(at(81, 125), 15) << "bottom bar";
  EXPECT_EQ(at(100, 60), 0) << "inside cleared";
  EXPECT_EQ(at(100, 116), 0);
  EXPECT_TRUE(slot.HasTitleBar);
  EXPECT_FALSE(slot.TitleOnTop);
  EXPECT_EQ(slot.Top, 42 + 9);
  EXPECT_EQ(slot.Bottom, 126 - 9);
  EXPECT_TRUE(barOnTopAfter) << "bars go to the top again afterwards";
}

TEST(Panels, CellLinesRunThroughTheMiddleOfTheRowsWithTheirShadow) {
  for (bool shadows : {false, true}) {
    std::vector<uint8_t> px;
    tktest::Run("herc", "", [&] {
      tktest::StartGraphics();
      SelectWindow(1);
      FillWindow(1);
      panelState.ShadowsOn = shadows;
      DrawCellLine(10, 5, 20, 5);
      px = tktest::Pixels();
    });
    SCOPED_TRACE(shadows ? "with shadow" : "plain");
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * 720 + x]); };
    // Hercules: columns 14..24 are pixels 112..192; row 5's middle is 63.
    EXPECT_EQ(at(112, 63), 1);
    EXPECT_EQ(at(192, 63), 1);
    EXPECT_EQ(at(120, 66), shadows ? 0 : 1) << "the shadow a column right and a quarter cell down";
    EXPECT_EQ(at(200, 66), shadows ? 0 : 1);
    EXPECT_EQ(at(201, 66), 1);
  }
}

}  // namespace

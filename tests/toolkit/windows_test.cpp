// Window slots, the column shift, worlds and their mapping, frames with
// title bars, text cells and fills.
#include <gtest/gtest.h>

#include "screen/saved_areas.h"
#include "toolkit/toolkit_harness.h"

namespace {

using tktest::Outcome;

// Runs the toolkit on a chosen adapter and reads back slots, global state or pixels to check
// windows, worlds, frames, text cells and fills. The steps build on one another: a slot is
// defined, then titled, then selected, and FrameWindow, FillWindow and the world mapping work on
// the selected window. Columns and pixel rows are mixed: a window's left and right are 8-pixel
// columns, its top and bottom pixel rows. StartGraphics makes errors fatal, so a test that must
// carry on after an error calls ErrorsRecordedOnly first.
TEST(Windows, ColumnsShiftOnHerculesAndAreClampedToTheScreen) {
  struct Case {
    const char* adapter;
    int16_t column, expected;
  };
  // Hercules adds 4 and then clamps to 0..89, while VGA and CGA clamp to 0..80 without a shift. On
  // Hercules -3 becomes 1, -9 becomes -5 and so 0, and 89 becomes 93 and so 89.
  const Case cases[] = {
      {"herc", 0, 4},  {"herc", 79, 83}, {"herc", 85, 89}, {"herc", 89, 89},
      {"herc", -3, 1}, {"herc", -9, 0},  {"vga", 0, 0},    {"vga", 79, 79},
      {"vga", 80, 80}, {"vga", 85, 80},  {"vga", -1, 0},   {"cga", 81, 80},
  };
  for (const Case& c : cases) {
    int16_t got = -100;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      got = ScreenColumn(c.column);
    });
    EXPECT_EQ(got, c.expected) << c.adapter << " column " << c.column;
  }
}

TEST(Windows, DefineWindowTakesScreenColumnsAndResetsTheTitle) {
  struct Case {
    const char* adapter;
    int16_t left, right, expectLeft, expectRight;
  };
  const Case cases[] = {
      {"herc", 0, 79, 4, 83}, {"herc", 0, 89, 4, 89}, {"vga", 0, 79, 0, 79}, {"vga", 3, 95, 3, 80}};
  for (const Case& c : cases) {
    WindowSlot slot;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      // Slot 7 gets a title and TitleOnTop false beforehand, so the checks below can see
      // DefineWindow put both back.
      SetWindowTitle(7, "OLD TITLE");
      toolkitState.Windows[7].TitleOnTop = false;
      DefineWindow(7, c.left, 10, c.right, 20);
      slot = toolkitState.Windows[7];
    });
    SCOPED_TRACE(std::string(c.adapter) + " " + std::to_string(c.left) + ".." +
                 std::to_string(c.right));
    EXPECT_EQ(slot.Left, c.expectLeft);
    EXPECT_EQ(slot.Right, c.expectRight);
    EXPECT_TRUE(slot.Title.empty());
    EXPECT_TRUE(slot.TitleOnTop);
    EXPECT_FALSE(slot.HasTitleBar);
  }
}

TEST(Windows, PlaceWindowAcceptsOnlyRectanglesOnTheScreen) {
  struct Case {
    int16_t n, left, top, right, bottom;
    int16_t error;  // -1 accepted, else the code raised
  };
  // VGA: ScreenColumns 80, ScreenMaxY 349.
  const Case cases[] = {
      {2, 5, 5, 5, 5, -1},  {50, 0, 0, 80, 349, -1}, {3, 0, 0, 81, 10, 3}, {3, 6, 0, 5, 10, 3},
      {3, 0, 11, 5, 10, 3}, {3, -1, 0, 5, 10, 3},    {3, 0, -1, 5, 10, 3}, {3, 0, 0, 5, 350, 3},
      {0, 0, 0, 5, 10, 2},  {51, 0, 0, 5, 10, 2},    {51, 9, 0, 5, 10, 2}, {-4, 0, 0, 5, 10, 2},
  };
  for (const Case& c : cases) {
    WindowSlot before, after;
    int16_t lastError = 0, highest = 0;
    tktest::Run("vga", "", [&] {
      tktest::StartGraphics();
      tktest::ErrorsRecordedOnly();
      const int16_t slot = c.n >= 1 && c.n <= kWindowCount ? c.n : 1;
      SetWindowTitle(slot, "KEPT");
      // A set bar flag tells the outcomes apart: an accepted call clears it, a rejected one must
      // leave it.
      toolkitState.Windows[slot].HasTitleBar = true;
      toolkitState.LastError = -1;
      before = toolkitState.Windows[slot];
      PlaceWindow(c.n, c.left, c.top, c.right, c.bottom);
      after = toolkitState.Windows[slot];
      lastError = toolkitState.LastError;
      highest = toolkitState.HighestWindow;
    });
    SCOPED_TRACE("PlaceWindow(" + std::to_string(c.n) + ", " + std::to_string(c.left) + ", " +
                 std::to_string(c.top) + ", " + std::to_string(c.right) + ", " +
                 std::to_string(c.bottom) + ")");
    EXPECT_EQ(lastError, c.error);
    if (c.error == -1) {
      EXPECT_TRUE(after.Left == c.left && after.Top == c.top && after.Right == c.right &&
                  after.Bottom == c.bottom);
      EXPECT_EQ(after.Title, "KEPT");
      EXPECT_FALSE(after.HasTitleBar);
      EXPECT_EQ(highest, c.n);
    } else {
      EXPECT_TRUE(after.Left == before.Left && after.Top == before.Top &&
                  after.Right == before.Right && after.Bottom == before.Bottom &&
                  after.HasTitleBar);
      EXPECT_EQ(highest, 1);
    }
  }
}

// Every error of the windows, worlds and saved areas, each ending the
// program after start-up with its report line.
TEST(Windows, EachFailureRaisesItsProcedureAndCode) {
  struct Case {
    const char* what;
    std::function<void()> call;
    int procedure, code;
  };
  // The last number is the code: 2 for a slot or world that cannot be used, 3 for a bad rectangle,
  // 6 for memory. SetWindowTitle and DefineWindow share procedure 3. DefineWorld(11, 0, 0, 0, 0)
  // is wrong in both number and extent and raises 2, while a world of no width or no height raises
  // 3.
  const Case cases[] = {
      {"SetWindowTitle(51)", [] { SetWindowTitle(51, "X"); }, 3, 2},
      {"DefineWindow(0)", [] { DefineWindow(0, 0, 0, 1, 1); }, 3, 2},
      {"DefineWindow below the screen", [] { DefineWindow(5, 0, 0, 1, 400); }, 3, 3},
      {"SelectWindow(2) before it is placed", [] { SelectWindow(2); }, 4, 2},
      {"SelectWindow(0)", [] { SelectWindow(0); }, 4, 2},
      {"DefineWorld(11, 0, 0, 0, 0)", [] { DefineWorld(11, 0, 0, 0, 0); }, 1, 2},
      {"DefineWorld(3, 0, 0, 0, 1)", [] { DefineWorld(3, 0, 0, 0, 1); }, 1, 3},
      {"DefineWorld(3, 0, 5, 1, 5)", [] { DefineWorld(3, 0, 5, 1, 5); }, 1, 3},
      {"SelectWorld(2) before it is defined", [] { SelectWorld(2); }, 2, 2},
      {"UnderSize(0)", [] { UnderSize(0); }, 13, 2},
      {"ReleaseUnder(51)", [] { ReleaseUnder(51); }, 14, 2},
      {"SaveUnder(51)", [] { SaveUnder(51); }, 15, 2},
      {"SaveUnder without memory",
       [] {
         // Taking the largest free block first leaves SaveUnder too little memory for its image.
         pc::GetMem(pc::MaxAvail());
         SaveUnder(1);
       },
       15, 6},
      {"RestoreUnder(1) with nothing saved", [] { RestoreUnder(1, 0, 0); }, 16, 2},
      {"RestoreUnder(-51)", [] { RestoreUnder(-51, 0, 0); }, 16, 2},
      {"RestoreUnder moved off the screen",
       [] {
         // Moved 2 columns right, 70..79 becomes 72..81, past the last permitted edge 80.
         DefineWindow(3, 70, 10, 79, 40);
         SaveUnder(3);
         RestoreUnder(3, 2, 0);
       },
       16, 3},
      {"RestoreUnder moved above the screen",
       [] {
         // Row 10 moved up by 11 is row -1, one above the screen.
         DefineWindow(3, 0, 10, 9, 40);
         SaveUnder(3);
         RestoreUnder(3, 0, -11);
       },
       16, 3},
  };
  for (const Case& c : cases) {
    bool returned = false;
    const Outcome run = tktest::Run("vga", "", [&] {
      // A fatal error ends the run, so each case has a run of its own, and StartGraphics gives it
      // untouched slots and worlds.
      tktest::StartGraphics();
      c.call();
      returned = true;
    });
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(run.HasConsole(tktest::ErrorLine(c.procedure, c.code))) << run.LogText();
  }
}

TEST(Windows, HigherSlotsBecomeSelectableWithTheirDefaults) {
  int16_t lastError = 0;
  ToolkitState after;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    // Slot 39 is never placed itself. Defining 40 raises HighestWindow to 40, so 39 becomes
    // selectable too and still holds its start-up extent 0, 0, 80, 349.
    DefineWindow(40, 1, 2, 3, 4);
    SelectWindow(39);
    after = toolkitState;
    lastError = toolkitState.LastError;
  });
  EXPECT_EQ(lastError, -1);
  EXPECT_EQ(after.CurrentWindow, 39);
  EXPECT_TRUE(after.WinLeft == 0 && after.WinTop == 0 && after.WinRight == 80 &&
              after.WinBottom == 349);
  EXPECT_EQ(after.HighestWindow, 40);
}

TEST(Windows, SelectingMapsTheWorldOntoTheWindowsPixels) {
  struct Probe {
    double x, y;
    int16_t px, py;
  };
  std::vector<std::pair<Probe, std::pair<int16_t, int16_t>>> seen;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    // Columns 10..19 are pixels 80 to 159, and the rows run from 50 to 149. World 32 of 64 lands
    // at 80 + 0.5 * 79 = 119.5 and 50 + 0.5 * 99 = 99.5, given as 119 and 99. Far outside, the
    // result stops at 32767 or -32767 rather than wrapping in 16 bits.
    const Probe probes[] = {
        {0, 0, 80, 50}, {64, 64, 159, 149}, {32, 32, 119, 99}, {1e6, -1e6, 32767, -32767}};
    DefineWorld(3, 0, 0, 64, 64);
    SelectWorld(3);
    DefineWindow(4, 10, 50, 19, 149);
    // Selecting the window is what brings the selected world into the mapping, so SelectWorld must
    // come first.
    SelectWindow(4);
    for (const Probe& p : probes) seen.push_back({p, {WorldToPixelX(p.x), WorldToPixelY(p.y)}});
    // y growing upwards: y 100 on the top row, 0 on the bottom row.
    DefineWorld(2, 0, 100, 1000, 0);
    SelectWorld(2);
    SelectWindow(4);
    seen.push_back({{1000, 100, 159, 50}, {WorldToPixelX(1000), WorldToPixelY(100)}});
    seen.push_back({{0, 0, 80, 149}, {WorldToPixelX(0), WorldToPixelY(0)}});
    // SelectWorld alone leaves the transform of the selected window.
    SelectWorld(3);
    // World 2 still applies: x 1000 is the right edge 159 and y 0 the bottom row 149. Had world 3
    // taken over, x would be about 1314 and y 50.
    seen.push_back({{1000, 0, 159, 149}, {WorldToPixelX(1000), WorldToPixelY(0)}});
  });
  ASSERT_EQ(seen.size(), 7u);
  for (const auto& [probe, got] : seen) {
    EXPECT_EQ(got.first, probe.px) << "x " << probe.x;
    EXPECT_EQ(got.second, probe.py) << "y " << probe.y;
  }
}

// The title-bar rule: a bar only with a title, bars on, more rows than the
// bar and 6 * length < width - 4.
TEST(Windows, FrameWindowGivesATitleBarOnlyWhenItFits) {
  struct Case {
    const char* title;
    int16_t left, right, top, bottom;
    bool barsOn, bar;
  };
  // VGA: bars of 9 rows.
  const Case cases[] = {
      {"0123456789", 10, 18, 100, 150, true, true},   // width 8*8+3 = 67 > 60
      {"0123456789", 10, 17, 100, 150, true, false},  // width 59
      {"0123456789", 10, 30, 100, 109, true, false},  // 9 rows: not more than the bar
      {"0123456789", 10, 30, 100, 110, true, true},   {"", 10, 30, 100, 150, true, false},
      {"0123456789", 10, 30, 100, 150, false, false},
  };
  for (const Case& c : cases) {
    WindowSlot slot;
    tktest::Run("vga", "", [&] {
      tktest::StartGraphics();
      toolkitState.TitleBarsEnabled = c.barsOn;
      DefineWindow(5, c.left, c.top, c.right, c.bottom);
      // The title must come after DefineWindow, which empties it.
      SetWindowTitle(5, c.title);
      SelectWindow(5);
      FrameWindow();
      slot = toolkitState.Windows[5];
    });
    SCOPED_TRACE(std::string("\"") + c.title + "\" columns " + std::to_string(c.left) + ".." +
                 std::to_string(c.right) + " rows " + std::to_string(c.top) + ".." +
                 std::to_string(c.bottom));
    EXPECT_EQ(slot.HasTitleBar, c.bar);
    // The bar's 9 rows are taken from the slot itself, so Top goes from 100 to 109 while Bottom
    // stays.
    EXPECT_EQ(slot.Top, c.bar ? c.top + 9 : c.top);
    EXPECT_EQ(slot.Bottom, c.bottom);
  }
}

TEST(Windows, FramingAgainKeepsTheExtentWhereverTheBarGoes) {
  struct Case {
    const char* adapter;
    int16_t bottom;
    bool secondAtBottom;
    int16_t top, expectTop, expectBottom;
  };
  // Framing again must give back the rows of the earlier bar before taking new ones; otherwise
  // three frames on VGA would put Top at 127 instead of 109. With the bar at the bottom, 200 - 9 =
  // 191 and 150 - 7 = 143, while bottom row 199 on CGA gives 199 - 6 = 193.
  const Case cases[] = {
      {"vga", 200, false, 100, 109, 200},  // three frames with the bar on top
      {"vga", 200, true, 100, 100, 191},   // moved to the bottom
      {"cga", 150, true, 100, 100, 143},   // 7-row bar at the bottom
      {"cga", 199, true, 100, 100, 193},   // on row 199 the bar is a row shorter
      {"mcga", 199, true, 100, 100, 193},
      {"ega", 199, true, 100, 100, 190},  // the short bar is for the 200-line screens only
  };
  for (const Case& c : cases) {
    WindowSlot slot;
    ToolkitState after;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      DefineWindow(6, 10, c.top, 40, c.bottom);
      SetWindowTitle(6, "TITLE");
      SelectWindow(6);
      FrameWindow();
      FrameWindow();
      if (c.secondAtBottom) TitleBarsAtBottom();
      FrameWindow();
      slot = toolkitState.Windows[6];
      after = toolkitState;
    });
    SCOPED_TRACE(std::string(c.adapter) + " bottom " + std::to_string(c.bottom) +
                 (c.secondAtBottom ? " bar moved down" : " bar on top"));
    EXPECT_TRUE(slot.HasTitleBar);
    EXPECT_EQ(slot.TitleOnTop, !c.secondAtBottom);
    EXPECT_EQ(slot.Top, c.expectTop);
    EXPECT_EQ(slot.Bottom, c.expectBottom);
    EXPECT_EQ(after.WinTop, c.expectTop) << "the window is selected again with its new extent";
    EXPECT_EQ(after.WinBottom, c.expectBottom);
  }
}

TEST(TextCells, NumberTextPadsButNeverCuts) {
  struct Case {
    int16_t value, width;
    const char* text;
  };
  // Short numbers are padded on the left up to width and longer ones come out whole, so -1234 in 3
  // keeps its 5 characters. -32768 is the edge case whose positive counterpart does not fit in
  // int16_t.
  const Case cases[] = {{5, 3, "  5"},         {-1234, 3, "-1234"}, {12345, 3, "12345"},
                        {0, 0, "0"},           {-5, 4, "  -5"},     {7, 2, " 7"},
                        {-32768, 3, "-32768"}, {100, 3, "100"}};
  for (const Case& c : cases)
    EXPECT_EQ(NumberText(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// PutNumber and PutText against the expected text written by the layer at
// the cell's position, on a cleared screen.
TEST(TextCells, PutNumberWritesAtMostFiveCharactersAndPutTextEighty) {
  struct Case {
    std::function<void()> put;
    std::string expected;
  };
  const std::string hundred(100, 'M');
  // PutNumber pads to 3 characters and cuts after 5, so 5 gets two blanks in front while -12345
  // loses its last digit. PutText stops at 80 characters, which fill the 640 pixels of a row.
  const Case cases[] = {
      {[] { PutNumber(10, 5, 0, -1234); }, "-1234"},
      {[] { PutNumber(10, 5, 0, -12345); }, "-1234"},
      {[] { PutNumber(10, 5, 0, 5); }, "  5"},
      {[] { PutNumber(10, 5, 0, 12345); }, "12345"},
      {[&] { PutText(0, 5, 0, hundred); }, std::string(80, 'M')},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> shown, expected;
    tktest::Run("ega", "", [&] {
      tktest::StartGraphics();
      c.put();
      shown = tktest::Pixels();
      bgi::ClearDevice();
      bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
      const int x = c.expected.size() == 80 ? 0 : 80;
      // Row 5 ends at 14 * 5 = 70, and EGA's BaselineOffset of -2 raises the text to 68.
      bgi::OutTextXY(x, 14 * 5 - 2, c.expected);
      expected = tktest::Pixels();
    });
    EXPECT_TRUE(shown == expected) << "\"" << c.expected << "\"";
  }
}

TEST(TextCells, NothingIsWrittenWhileGraphicsAreOff) {
  std::vector<uint8_t> before, after;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    before = tktest::Pixels();
    // Just the toolkit's flag is cleared; the display itself stays in graphics, so text that got
    // through would change the pixels.
    toolkitState.GraphicsActive = false;
    PutText(1, 5, 0, "HIDDEN");
    PutNumber(1, 6, 0, 123);
    after = tktest::Pixels();
  });
  EXPECT_TRUE(before == after);
}

TEST(TextCells, FillWindowCoversExactlyTheExtent) {
  struct Case {
    uint8_t pattern;
    const char* what;
  };
  for (const Case c : {Case{12, "checkerboard"}, Case{1, "solid"}, Case{0, "clear"}}) {
    std::vector<uint8_t> px;
    int maxColor = 0;
    tktest::Run("vga", "", [&] {
      tktest::StartGraphics();
      if (c.pattern == 0) {
        // Clearing shows only against lit pixels, so window 1, the whole screen, is filled solid
        // first.
        SelectWindow(1);
        FillWindow(1);
      }
      DefineWindow(2, 10, 20, 12, 30);
      SelectWindow(2);
      FillWindow(c.pattern);
      px = tktest::Pixels();
      maxColor = toolkitState.MaxColor;
    });
    SCOPED_TRACE(c.what);
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * 640 + x]); };
    const int outside = c.pattern == 0 ? maxColor : 0;
    // The scan goes 2 rows and at least 4 pixels beyond the window on each side, so a fill that
    // spills over is caught as well as one that falls short.
    for (int y = 18; y <= 32; ++y) {
      for (int x = 76; x <= 108; ++x) {
        // Columns 10..12 cover pixels 10 * 8 = 80 to 12 * 8 + 7 = 103, and rows 20 and 30 both
        // belong to the window.
        const bool inside = x >= 80 && x <= 103 && y >= 20 && y <= 30;
        int expected = outside;
        if (inside) {
          if (c.pattern == 1) expected = maxColor;
          if (c.pattern == 0) expected = 0;
        }
        if (c.pattern == 12 && inside) {
          // 55h on even rows (pixels 1, 3, 5, 7 of each byte), AAh on odd rows.
          const bool set = (y % 2 == 0) ? (x % 2 == 1) : (x % 2 == 0);
          expected = set ? maxColor : 0;
        }
        ASSERT_EQ(at(x, y), expected) << "pixel " << x << ", " << y;
      }
    }
  }
}

}  // namespace

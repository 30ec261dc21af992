// Saving, restoring and inverting the screen bytes under windows.
#include "screen/saved_areas.h"

#include <gtest/gtest.h>

#include <random>

#include "toolkit/toolkit_harness.h"

namespace {

using tktest::Outcome;

// Every pixel a colour of its own, so that any byte out of place shows.
void PaintNoise(unsigned seed) {
  // The same seed always gives the same sequence, so a failure can be repeated with the same
  // picture. The remainder keeps each colour within 0 to MaxColor.
  std::mt19937 random(seed);
  const int colours = toolkitState.MaxColor + 1;
  for (int y = 0; y <= toolkitState.ScreenMaxY; ++y)
    for (int x = 0; x <= toolkitState.ScreenMaxX; ++x)
      bgi::PutPixel(x, y, static_cast<int>(random() % colours));
}

// Both corners belong to the area, and the pixels are listed row by row without their position.
// Two areas of equal size can thus be compared even when they lie at different places.
std::vector<uint8_t> Area(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<uint8_t>(tktest::Pixel(x, y)));
  return out;
}

TEST(SavedAreas, TheWholeScreenComesBackExactlyOnEveryAdapter) {
  for (const char* adapter : {"cga", "mcga", "ega", "ega64", "egamono", "herc", "vga"}) {
    std::vector<uint8_t> before, after;
    uint32_t freeBefore = 0, freeAfter = 0, freeSaved = 0;
    const Outcome run = tktest::Run(adapter, "", [&] {
      tktest::StartGraphics();
      // Read after the graphics have started, so that memory taken by the start does not count as
      // part of the saved buffer.
      freeBefore = pc::MaxAvail();
      PaintNoise(7);
      before = tktest::Pixels();
      // Up to ScreenColumns: on 640-pixel screens one column beyond the last.
      PlaceWindow(2, 0, 0, toolkitState.ScreenColumns,
                  static_cast<int16_t>(toolkitState.ScreenMaxY));
      SaveUnder(2);
      freeSaved = pc::MaxAvail();
      bgi::ClearDevice();
      // A restore with a positive slot keeps the buffer, which is why ReleaseAllUnder must follow
      // before the free memory is compared.
      RestoreUnder(2, 0, 0);
      after = tktest::Pixels();
      ReleaseAllUnder();
      freeAfter = pc::MaxAvail();
    });
    SCOPED_TRACE(adapter);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_TRUE(before == after);
    EXPECT_LT(freeSaved, freeBefore);
    EXPECT_EQ(freeAfter, freeBefore) << "ReleaseAllUnder gives every buffer back";
  }
}

TEST(SavedAreas, UnderSizeCountsTheTitleBar) {
  uint16_t plain = 0, titled = 0;
  uint32_t taken = 0;
  int bitsPerPixel = 0;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    // Columns 10 to 19 and rows 50 to 149, both ends included: 10 by 100, or 1000 screen bytes.
    DefineWindow(3, 10, 50, 19, 149);
    plain = UnderSize(3);
    SetWindowTitle(3, "HEADING");
    SelectWindow(3);
    FrameWindow();
    titled = UnderSize(3);
    const uint32_t before = pc::MaxAvail();
    SaveUnder(3);
    taken = before - pc::MaxAvail();
    bitsPerPixel = bgi::BitsPerPixel();
  });
  EXPECT_EQ(plain, 10 * 100);
  // The framed title bar takes 9 of the 100 rows. Counting the remaining 91 alone would leave the
  // bar's rows unsaved, so the sum has to stay 1000.
  EXPECT_EQ(titled, 10 * 91 + 10 * 9);
  // UnderSize counts the bytes of one plane. With 4 bits per pixel the buffer takes at least 4000,
  // and the check leaves room for more.
  EXPECT_GE(taken, 1000u * bitsPerPixel) << "each saved screen byte takes a byte per bit plane";
  EXPECT_EQ(bitsPerPixel, 4);
}

TEST(SavedAreas, RestoringMovesTheWindowWithoutDrift) {
  std::vector<uint8_t> saved, restored, again;
  WindowSlot slot, savedRecord;
  int16_t winLeft = 0, winTop = 0;
  tktest::Run("ega", "", [&] {
    tktest::StartGraphics();
    PaintNoise(3);
    DefineWindow(5, 10, 50, 19, 149);
    SetWindowTitle(5, "MOVING");
    SelectWindow(5);
    FrameWindow();  // the bar's rows 50..58 are saved too
    // A column is 8 pixels wide, so columns 10 to 19 are x = 80 to 159.
    saved = Area(80, 50, 159, 149);
    SaveUnder(5);
    bgi::ClearDevice();
    RestoreUnder(5, 2, 10);
    // The shift is 2 columns and 10 rows, so the picture is looked for 16 pixels further right and
    // 10 lower.
    restored = Area(96, 60, 175, 159);
    bgi::ClearDevice();
    // The shift counts from the saved place, not from where the window now stands. If it added up,
    // this call would put the left edge at column 14 instead of 12.
    RestoreUnder(5, 2, 10);
    again = Area(96, 60, 175, 159);
    slot = toolkitState.Windows[5];
    savedRecord = toolkitState.SavedWindows[5].Window;
    winLeft = toolkitState.WinLeft;
    winTop = toolkitState.WinTop;
  });
  EXPECT_TRUE(restored == saved);
  EXPECT_TRUE(again == saved) << "the same shift twice puts it at the same place";
  // Top is 50, plus 9 rows of title bar, plus the shift of 10, which gives 69; Bottom is 149 + 10.
  EXPECT_TRUE(slot.Left == 12 && slot.Right == 21 && slot.Top == 69 && slot.Bottom == 159);
  EXPECT_TRUE(slot.HasTitleBar && slot.TitleOnTop && slot.Title == "MOVING");
  EXPECT_TRUE(savedRecord.Left == 10 && savedRecord.Top == 59) << "the save keeps its own place";
  EXPECT_EQ(winLeft, 12) << "the selected window is selected again and follows";
  EXPECT_EQ(winTop, 69);
}

TEST(SavedAreas, ANegativeSlotRestoresAndReleasesSoTheNextRestoreFails) {
  std::vector<uint8_t> saved, restored;
  uint32_t freeBefore = 0, freeAfter = 0;
  bool secondReturned = false;
  const Outcome run = tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    PaintNoise(5);
    DefineWindow(8, 30, 100, 39, 199);
    freeBefore = pc::MaxAvail();
    saved = Area(240, 100, 319, 199);
    SaveUnder(8);
    bgi::ClearDevice();
    // The minus sign still means slot 8, but the buffer is released once the picture is back.
    RestoreUnder(-8, 0, 0);
    restored = Area(240, 100, 319, 199);
    freeAfter = pc::MaxAvail();
    // Nothing is saved for the slot any more, so this call must not return: the flag on the next
    // line stays false.
    RestoreUnder(8, 0, 0);
    secondReturned = true;
  });
  EXPECT_TRUE(restored == saved);
  EXPECT_EQ(freeAfter, freeBefore) << "the buffer is released";
  EXPECT_FALSE(secondReturned);
  EXPECT_EQ(run.code, 0);
  // The run ends with code 0 even so; the error shows only in the console output.
  EXPECT_TRUE(run.HasConsole(tktest::ErrorLine(16, 2))) << run.LogText();
}

// On the 200-line screens a bar at the bottom of row 199 is a row shorter,
// so its saved rows reach one below the screen: that row is not touched.
TEST(SavedAreas, ABottomBarOnTheLastRowComesBack) {
  std::vector<uint8_t> saved, restored;
  int16_t lastError = 0;
  tktest::Run("cga", "", [&] {
    tktest::StartGraphics();
    PaintNoise(9);
    // Set before the window is titled and framed, so that its bar is laid out at the bottom from
    // the start.
    TitleBarsAtBottom();
    DefineWindow(3, 10, 150, 30, 199);
    SetWindowTitle(3, "BOTTOM");
    SelectWindow(3);
    FrameWindow();
    saved = Area(80, 150, 247, 199);
    SaveUnder(3);
    bgi::ClearDevice();
    RestoreUnder(3, 0, 0);
    restored = Area(80, 150, 247, 199);
    lastError = toolkitState.LastError;
  });
  // The pixels could match although an error was recorded on the way, so LastError is checked as
  // well.
  EXPECT_EQ(lastError, -1);
  EXPECT_TRUE(restored == saved);
}

TEST(SavedAreas, SavingAgainReleasesTheOlderBuffer) {
  uint32_t afterFirst = 0, afterSecond = 0;
  tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    DefineWindow(9, 0, 0, 40, 200);
    SaveUnder(9);
    afterFirst = pc::MaxAvail();
    SaveUnder(9);
    afterSecond = pc::MaxAvail();
  });
  // Both saves have the same size. If the first buffer were kept, the second reading would be
  // lower.
  EXPECT_EQ(afterFirst, afterSecond);
}

// The cursor's inversion: exactly the window's bytes, title bar included,
// and twice gives the screen back.
TEST(SavedAreas, InvertingTwiceRestoresTheScreen) {
  struct Case {
    const char* adapter;
    bool titled, barOnTop;
    int top, bottom;  // pixel rows expected inverted
  };
  const Case cases[] = {
      {"vga", false, true, 100, 120},  {"vga", true, true, 100, 120},
      {"vga", true, false, 100, 120},  {"cga", true, true, 100, 120},
      {"herc", true, false, 100, 120}, {"ega64", false, true, 100, 120},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> before, once, twice;
    int width = 0, maxColor = 0, left = 0;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      PaintNoise(11);
      if (!c.barOnTop) TitleBarsAtBottom();
      DefineWindow(21, 20, 100, 25, 120);
      if (c.titled) SetWindowTitle(21, "X");
      SelectWindow(21);
      if (c.titled) FrameWindow();
      before = tktest::Pixels();
      InvertWindowArea();
      once = tktest::Pixels();
      InvertWindowArea();
      twice = tktest::Pixels();
      width = toolkitState.ScreenMaxX + 1;
      maxColor = toolkitState.MaxColor;
      // The left column is read from the slot, so the expected area follows the place the window
      // really got.
      left = toolkitState.Windows[21].Left;
    });
    SCOPED_TRACE(std::string(c.adapter) +
                 (c.titled ? (c.barOnTop ? " bar on top" : " bar below") : " no bar"));
    EXPECT_TRUE(twice == before);
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      // Six columns of 8 pixels: with left at 20, x runs from 160 to 207. The rows include the
      // title bar, wherever it is.
      const bool inside = x >= 8 * left && x <= 8 * (left + 5) + 7 && y >= c.top && y <= c.bottom;
      // Inverting is an exclusive-or with the highest colour: where that is 15, colour 5 becomes
      // 10, and a second pass gives 5 again. The ASSERT stops at the first wrong pixel instead of
      // reporting thousands.
      ASSERT_EQ(once[i], inside ? (before[i] ^ maxColor) : before[i]) << x << ", " << y;
      changed += inside;
    }
    // 48 pixels by 21 rows is 1008. The count proves that the whole expected area lay on the
    // screen and was compared.
    EXPECT_EQ(changed, 48u * 21u);
  }
}

}  // namespace

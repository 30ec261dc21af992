// The graphics layer's drivers and modes: detection per adapter, the program's
// mode switches, failing adapters, CloseGraph and a second InitGraph.
#include <gtest/gtest.h>

#include "platform/bgi/bgi_state.h"
#include "tests/platform/bgi/bgi_test_util.h"

namespace {

using namespace bgi;

struct AdapterCase {
  const char* adapter;
  // What InitGraph reports straight after detection; the fields on the next line hold after the
  // switch, and are the same mode for adapters that do not switch.
  int driver, detectedMode, detectedMaxY;
  int mode, maxX, maxY, maxColor, bitsPerPixel;  // after the program's switch
  const char* driverName;
};

TEST(BgiInit, DetectionPicksTheAdapterInItsHighestModeWithBgisNumbers) {
  const AdapterCase cases[] = {
      {"cga", CGA, CGAHi, 199, CGAHi, 639, 199, 1, 1, "CGA"},
      {"mcga", MCGA, MCGAHi, 479, MCGAMed, 639, 199, 1, 1, "MCGA"},
      {"ega", EGA, EGAHi, 349, EGAHi, 639, 349, 15, 4, "EGA"},
      {"ega64", EGA64, EGA64Hi, 349, EGA64Hi, 639, 349, 3, 2, "EGA64"},
      {"egamono", EGAMono, EGAMonoHi, 349, EGAMonoHi, 639, 349, 1, 1, "EGAMONO"},
      {"herc", HercMono, HercMonoHi, 347, HercMonoHi, 719, 347, 1, 1, "HercMono"},
      {"vga", VGA, VGAHi, 479, VGAMed, 639, 349, 15, 4, "VGA"},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    // Detection goes by this option, so it has to be set before InitGraph runs.
    pc::TheMachine().options.adapter = c.adapter;
    // No driver has a mode -1, so a mode that InitGraph failed to store would show up.
    int driver = Detect, mode = -1;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.detectedMode);
    EXPECT_EQ(GetMaxY(), c.detectedMaxY);
    // Only these two are detected at 480 lines. MCGA drops to 200 lines and VGA to 350, while the
    // other adapters stay in the mode they were detected in.
    if (driver == MCGA) SetGraphMode(MCGAMed);
    if (driver == VGA) SetGraphMode(VGAMed);
    // Reading the result clears it, so this one speaks for the mode switch alone and not for
    // InitGraph.
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(GetGraphMode(), c.mode);
    EXPECT_EQ(GetMaxX(), c.maxX);
    EXPECT_EQ(GetMaxY(), c.maxY);
    EXPECT_EQ(GetMaxColor(), c.maxColor);
    EXPECT_EQ(GetColor(), c.maxColor) << "InitGraph draws in the highest colour";
    EXPECT_EQ(BitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(GetDriverName(), c.driverName);
    const pc::Display& d = pc::TheDisplay();
    EXPECT_EQ(d.width, c.maxX + 1);
    EXPECT_EQ(d.height, c.maxY + 1);
    EXPECT_EQ(d.pixels.size(), static_cast<size_t>(d.width) * d.height);
    EXPECT_TRUE(d.graphicsOn);
    EXPECT_EQ(d.palette[0], 0x000000u);
    // The index follows the colour count: entry 1 in the two-colour modes, 3 on ega64 and 15 with
    // four planes.
    EXPECT_EQ(d.palette[c.maxColor], 0xFFFFFFu) << "the highest colour is white";
    CloseGraph();
  }
  // The option lives in the machine object shared by the tests, so it is put back for whichever
  // runs next.
  pc::TheMachine().options.adapter = "vga";
}

TEST(BgiInit, SixteenColourModesHaveTheStandardEgaPalette) {
  ASSERT_EQ(bgitest::StartAdapter("ega"), grOk);
  // Entries 8 to 15 are entries 0 to 7 with 0x55 added to each channel, as 0x0000AA becomes
  // 0x5555FF. Entry 6 breaks the pattern: its green is 0x55 and not 0xAA, which makes it brown,
  // while entry 14 is still a full yellow.
  const std::array<uint32_t, 16> ega = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  EXPECT_EQ(pc::TheDisplay().palette, ega);
  CloseGraph();
}

TEST(BgiInit, AdaptersWhoseDriversAreNotLinkedInFail) {
  struct Case {
    const char* adapter;
    const char* file;
  };
  for (const Case& c : {Case{"att400", "ATT.BGI"}, Case{"pc3270", "PC3270.BGI"}}) {
    SCOPED_TRACE(c.adapter);
    // Closing first puts the text screen up, and the generation is read only afterwards, so the
    // checks below see just what the failing InitGraph does.
    CloseGraph();
    const uint64_t before = pc::TheDisplay().generation;
    pc::TheMachine().options.adapter = c.adapter;
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    // Kept in a variable because a second GraphResult call would return grOk, and the code is
    // needed again for the message.
    const int result = GraphResult();
    EXPECT_EQ(result, grFileNotFound);
    EXPECT_EQ(driver, grFileNotFound) << "the driver number comes back as the error";
    EXPECT_EQ(GraphErrorMsg(result), std::string("Device driver file not found (") + c.file + ")");
    EXPECT_FALSE(pc::TheDisplay().graphicsOn) << "the text screen stays";
    EXPECT_EQ(pc::TheDisplay().generation, before) << "nothing drawn";
    EXPECT_EQ(GraphResult(), grOk) << "reading the result clears it";
  }
  pc::TheMachine().options.adapter = "vga";
}

TEST(BgiInit, RegistrationAcceptsTheLinkedDriversAndTheSmallFont) {
  for (int d : {int{CGA}, int{MCGA}, int{EGA}, int{EGA64}, int{EGAMono}, int{HercMono}, int{VGA}}) {
    EXPECT_GE(RegisterBGIdriver(d), 0) << d;
    EXPECT_EQ(GraphResult(), grOk) << d;
  }
  // Real adapter numbers without a linked driver come first, then numbers that name no adapter: 0
  // is Detect, and 11 and -1 lie outside BGI's range of 1 to 10.
  for (int d : {int{ATT400}, int{PC3270}, int{IBM8514}, 0, 11, -1}) {
    EXPECT_LT(RegisterBGIdriver(d), 0) << d;
    EXPECT_LT(GraphResult(), 0) << d;
  }
  EXPECT_GE(RegisterBGIfont(SmallFont), 0);
  EXPECT_LT(RegisterBGIfont(TriplexFont), 0);
  EXPECT_LT(RegisterBGIfont(GothicFont), 0);
  // Takes away the error left by the refused fonts, so that it does not turn up in a later test's
  // first GraphResult.
  GraphResult();
}

TEST(BgiInit, ModeSwitchesOutsideTheDriverAreRefused) {
  ASSERT_EQ(bgitest::StartAdapter("ega"), grOk);
  SetGraphMode(VGAHi);  // mode 2 does not exist on the EGA
  EXPECT_EQ(GraphResult(), grInvalidMode);
  // A refused switch leaves the running mode and its screen size as they were.
  EXPECT_EQ(GetGraphMode(), EGAHi);
  EXPECT_EQ(GetMaxY(), 349);
  // A driver named outright skips detection, but its mode is still checked: HercMono has only mode
  // 0.
  int driver = HercMono, mode = 5;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grInvalidMode);
  EXPECT_FALSE(GraphErrorMsg(grInvalidMode).empty());
  CloseGraph();
}

TEST(BgiInit, CloseGraphShowsTheTextScreenAndASecondInitGraphStartsAfresh) {
  ASSERT_EQ(bgitest::StartAdapter("vga"), grOk);
  // Colour, fill, ink and font are all moved off their defaults, so anything that survived
  // CloseGraph would show in the checks after the second start.
  SetColor(4);
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 9, 9);
  SetTextStyle(SmallFont, HorizDir, 5);
  CloseGraph();
  EXPECT_FALSE(pc::TheDisplay().graphicsOn);

  ASSERT_EQ(bgitest::StartAdapter("cga"), grOk);
  const pc::Display& d = pc::TheDisplay();
  EXPECT_TRUE(d.graphicsOn);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 200);
  EXPECT_TRUE(bgitest::InkExtent().Empty()) << "the screen is cleared";
  // The highest colour of the two-colour CGA mode, not the 4 set before.
  EXPECT_EQ(GetColor(), 1);
  EXPECT_EQ(TextHeight("Q"), 8) << "back to the default font";
  CloseGraph();
}

TEST(BgiInit, ClearDeviceBlanksTheScreenAndHomesThePosition) {
  ASSERT_EQ(bgitest::StartAdapter("ega"), grOk);
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, 639, 349);
  // Moves the position off the origin first, or the zeros expected below would hold without
  // ClearDevice doing anything.
  MoveTo(100, 100);
  ClearDevice();
  EXPECT_TRUE(bgitest::InkExtent().Empty());
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  CloseGraph();
}

}  // namespace

// The start-up's screens and waits, the mouse steps, the beep and the error
// report on the message line.
#include <gtest/gtest.h>

#include "files/disk_errors.h"
#include "frame/notice.h"
#include "frame/screen_regions.h"
#include "frame/startup.h"
#include "mouse/mouse.h"
#include "screen/message_line.h"
#include "sound/beep.h"
#include "toolkit/toolkit_harness.h"

namespace {

using tktest::Outcome;

// The notice holds each page 10 seconds and then reads one key code; the
// information screen holds 4 seconds more. (The start-up's steps from the
// graphics to the information screen, as the main program runs them.)
TEST(StartUp, NoticePagesWaitTenSecondsAndAKeyEachThenTheInformationScreen) {
  struct Case {
    const char* adapter;
    const char* script;
    uint64_t doneAt;  // ms
    bool keyLeft;     // a key code still waits afterwards
  };
  const Case cases[] = {
      {"vga", "wait 2000\nkey a\nkey b\n", 24000, false},  // keys typed early wait in the buffer
      {"ega", "wait 15000\nkey a\nwait 15000\nkey b\n", 34000, false},
      {"cga", "wait 1000\nkey F1\n", 24000, false},  // an extended key: its two codes, one a page
      {"herc", "wait 12000\nkey Enter\nwait 9000\nkey Esc\nkey x\n", 26000, true},
  };
  for (const Case& c : cases) {
    uint64_t doneAt = 0;
    bool keyLeft = false;
    const Outcome run = tktest::Run(c.adapter, c.script, [&] {
      tktest::StartGraphics();
      SetUpScreenRegions();
      MouseDetect();
      MouseReset();
      MouseShow();
      ShowNotice();
      ShowGraphicsInfo();
      doneAt = pc::Micros() / 1000;
      keyLeft = pc::KeyPressed();
    });
    SCOPED_TRACE(std::string(c.adapter) + ": " + c.script);
    EXPECT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(doneAt, c.doneAt);
    EXPECT_EQ(keyLeft, c.keyLeft);
  }
}

// The main program goes through both notice pages and the information
// screen before anything after them.
TEST(StartUp, TheMainProgramShowsTheScreensFirst) {
  const Outcome run = tktest::Run("ega", "key a\nkey b\n", TimbristMain);
  ASSERT_EQ(run.Times("exit").size(), 1u) << run.LogText();
  EXPECT_GE(run.Times("exit")[0], 24000) << run.LogText();
}

TEST(StartUp, TheNoticeShowsTheTitleLabelShadowsAndThePrompt) {
  std::vector<uint8_t> px;
  int cell = 0, quarter = 0;
  tktest::Run("vga", "key a\nkey b\n", [&] {
    tktest::StartGraphics();
    SetUpScreenRegions();
    ShowNotice();
    px = tktest::Pixels();
    cell = toolkitState.CellHeight;
    quarter = toolkitState.QuarterCell;
  });
  auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<size_t>(y) * 640 + x]); };
  // The red title label inside the grey box (columns 6..36, rows 21..56).
  int red = 0;
  for (int y = 21; y <= 56; ++y)
    for (int x = 48; x <= 295; ++x) red += at(x, y) == 4;
  EXPECT_GT(red, 200);
  EXPECT_EQ(at(100, 22) + at(101, 22), 15) << "the grey checkerboard";
  // The upper shadow: column 37 from a quarter cell below the box's top to
  // a quarter cell below its bottom.
  for (int y = cell + cell / 2 + quarter; y <= 10 * cell + cell / 7 + quarter; ++y)
    for (int x = 296; x <= 303; ++x) ASSERT_EQ(at(x, y), 0) << x << ", " << y;
  EXPECT_EQ(at(300, 0) + at(300, 1), 15) << "the background above it";
  // The lower shadow's bottom strip, under columns 17..73.
  const int lowerBottom = 24 * cell + cell / 7;
  for (int x = 136; x <= 591; ++x) ASSERT_EQ(at(x, lowerBottom + 1), 0) << x;
  // The prompt on row 24 from column 31.
  int lit = 0;
  for (int y = 24 * cell - 2 - 8; y <= 24 * cell - 2; ++y)
    for (int x = 31 * 8; x < 61 * 8; ++x) lit += at(x, y) == 15;
  EXPECT_GT(lit, 100);
}

TEST(StartUp, ScreenRegionsDefineTheWindowsAndWorldsThePagesUse) {
  ToolkitState seen;
  tktest::Run("ega", "", [&] {
    tktest::StartGraphics();
    SetUpScreenRegions();
    seen = toolkitState;
  });
  const WindowSlot& w32 = seen.Windows[32];
  EXPECT_TRUE(w32.Left == 24 && w32.Right == 77 && w32.Top == 14 * 14 + 1 &&
              w32.Bottom == 14 * 14 + 7 - 1);
  EXPECT_TRUE(seen.Windows[1].Left == 0 && seen.Windows[1].Right == 79 &&
              seen.Windows[1].Bottom == 349);
  EXPECT_EQ(seen.HighestWindow, 32);
  EXPECT_EQ(seen.HighestWorld, 5);
  EXPECT_EQ(seen.CurrentWindow, 1);
  const WorldRect& w4 = seen.Worlds[4];
  const WorldRect& w5 = seen.Worlds[5];
  EXPECT_TRUE(w4.X1 == -20 && w4.Y1 == -3 && w4.X2 == 2048 && w4.Y2 == 103);
  EXPECT_TRUE(w5.X1 == -40 && w5.Y1 == -4 && w5.X2 == 2048 && w5.Y2 == 104);
  EXPECT_TRUE(seen.CurrentWorld.X2 == 639 && seen.CurrentWorld.Y2 == 199) << "world 1 selected";
}

TEST(StartUp, MouseDetectionSetsTheHerculesVideoModeByte) {
  struct Case {
    const char* adapter;
    bool mouse;
    bool modeSix;
  };
  const Case cases[] = {
      {"herc", true, true}, {"herc", false, false}, {"vga", true, false}, {"cga", true, false}};
  for (const Case& c : cases) {
    uint8_t before = 0, after = 0, present = 0;
    int counterAfterShow = 0;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      mouseState = MouseState{};
      pc::TheMachine().mouse.present = c.mouse;
      before = pc::PeekBios(0x49);
      MouseDetect();
      after = pc::PeekBios(0x49);
      present = mouseState.MousePresent;
      // A driver that appears later is never called: nothing but the
      // detection talks to it when no mouse was found.
      pc::TheMachine().mouse.present = true;
      const int counter = pc::TheMachine().mouse.counter;
      MouseReset();
      MouseShow();
      counterAfterShow = pc::TheMachine().mouse.counter - counter;
    });
    SCOPED_TRACE(std::string(c.adapter) + (c.mouse ? " with mouse" : " without mouse"));
    EXPECT_EQ(present, c.mouse ? 1 : 0);
    if (c.modeSix) {
      EXPECT_EQ(after, 6);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(counterAfterShow, c.mouse ? 1 : 0) << "shown after a reset (-1 to 0), or not called";
  }
}

TEST(Beep, TwoTonesOf20msWithTheirPauses) {
  uint64_t took = 0;
  unsigned pitch = 0;
  const Outcome run = tktest::Run("vga", "", [&] {
    const uint64_t start = pc::Micros();
    pc::Sound(1);  // the speaker in use before: Beep sets its own pitch
    pc::NoSound();
    Beep();
    took = pc::Micros() - start;
    pitch = pc::TheMachine().speakerHz;
  });
  EXPECT_EQ(run.Times("beep"), (std::vector<long>{0, 0, 45}));
  EXPECT_EQ(took, 90000u);
  EXPECT_EQ(pitch, 0u) << "silent afterwards";
}

TEST(ReportError, BeepsShowsTheMessageAndHoldsTwoSeconds) {
  uint64_t took = 0;
  std::vector<uint8_t> shown, expected;
  const Outcome run = tktest::Run("ega", "", [&] {
    tktest::StartGraphics();
    const uint64_t start = pc::Micros();
    ReportError("DEMO.BNK Does Not Exist !");
    took = pc::Micros() - start;
    shown = tktest::Pixels();
    bgi::ClearDevice();
    ShowMessage("DEMO.BNK Does Not Exist !");
    expected = tktest::Pixels();
  });
  EXPECT_EQ(run.Times("beep"), (std::vector<long>{0, 45}));
  EXPECT_EQ(took, 2090000u);
  EXPECT_TRUE(shown == expected);
}

}  // namespace

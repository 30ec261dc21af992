// The INT 33h driver: reset, the show/hide counter, buttons and positions.
#include <gtest/gtest.h>

#include "platform/bgi/display.h"
#include "tests/platform/pc_harness.h"

namespace {

pc::MouseRegs Call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  pc::MouseRegs r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  pc::MouseInt(r);
  return r;
}

bool PointerVisible() {
  return pc::TheMachine().mouse.counter == 0;
}

// A graphics screen of the given size, as the graphics layer leaves it.
void Graphics(int width, int height) {
  pc::Display& d = pc::TheDisplay();
  d.width = width;
  d.height = height;
  d.pixels.assign(static_cast<size_t>(width) * height, 0);
  d.graphicsOn = true;
}

TEST(Mouse, ResetFindsTheMouseAndTheCounterShowsThePointerAtZero) {
  pctest::ScratchDir dir;
  std::vector<bool> visible;
  pc::MouseRegs reset;
  pctest::RunHeadless("", [&] {
    Graphics(640, 480);
    reset = Call(0);
    visible.push_back(PointerVisible());  // hidden after a reset
    for (int i = 0; i < 8; ++i) Call(1);  // eight shows: the counter stops at 0
    visible.push_back(PointerVisible());
    Call(2);  // one hide is enough to hide it again
    visible.push_back(PointerVisible());
    Call(2);
    Call(1);
    visible.push_back(PointerVisible());  // two hides need two shows
    Call(1);
    visible.push_back(PointerVisible());
  });
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 2) << "two buttons";
  EXPECT_EQ(visible, (std::vector<bool>{false, true, false, false, true}));
}

TEST(Mouse, PositionsArePixelsOfTheScreen) {
  pctest::ScratchDir dir;
  std::vector<pc::MouseRegs> polls;
  const auto result = pctest::RunHeadless(
      "wait 10\nmouse 100 50\ndown left\nwait 10\nmouse 639 479\ndown both\nwait 10\nup\n"
      "mouse 4000 4000\nwait 10\n",
      [&] {
        Graphics(640, 480);
        polls.push_back(Call(0));
        polls.push_back(Call(3));  // the middle of the screen after the reset
        pc::Delay(15);
        polls.push_back(Call(3));
        pc::Delay(10);
        polls.push_back(Call(3));
        pc::Delay(10);
        polls.push_back(Call(3));  // a position off the screen stops at its edge
        Call(4, 320, 17);
        polls.push_back(Call(3));
        Call(4, 0xFFF6, 9999);  // -10, beyond the bottom: clamped
        polls.push_back(Call(3));
      });
  ASSERT_EQ(polls.size(), 7u) << result.LogText();
  struct Expect {
    uint16_t bx, cx, dx;
  };
  const Expect expect[] = {{0, 320, 240}, {1, 100, 50}, {3, 639, 479},
                           {0, 639, 479}, {0, 320, 17}, {0, 0, 479}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(polls[i + 1].bx, expect[i].bx) << "poll " << i;
    EXPECT_EQ(polls[i + 1].cx, expect[i].cx) << "poll " << i;
    EXPECT_EQ(polls[i + 1].dx, expect[i].dx) << "poll " << i;
  }
}

// A tap, a press released before any read saw it, is read as down for 20 ms
// from the first read that sees it, at the place where it was made; a press
// that a read saw down is read as it is.
TEST(Mouse, ATapBetweenTwoReadsIsReadAsAShortPress) {
  struct Case {
    const char* what;
    const char* script;  // the program reads the buttons at 15, 25 and 35 ms
    std::vector<uint16_t> read;
    bool resetAt15 = false;                     // a driver reset before the first read
    std::vector<uint16_t> x = {320, 320, 320};  // the positions read
  };
  const Case cases[] = {
      {"a left tap between two reads", "wait 10\ndown left\nup\n", {1, 1, 0}},
      {"a right one", "wait 10\ndown right\nup\n", {2, 2, 0}},
      {"both together", "wait 10\ndown both\nup\n", {3, 3, 0}},
      {"a press held over three reads", "wait 10\ndown left\nwait 30\nup\n", {1, 1, 1}},
      {"a press seen down, released before the second read",
       "wait 10\ndown left\nwait 8\nup\n",
       {1, 0, 0}},
      // A second click soon after the first: the program sees the button up
      // between the two, so the second is a press of its own.
      {"a press seen down, let go and pressed again before the second read",
       "wait 10\ndown left\nwait 8\nup\ndown left\nwait 30\nup\n",
       {1, 0, 1}},
      {"a right tap while left is held",
       "wait 10\ndown left\nwait 8\ndown both\ndown left\n",
       {1, 3, 3}},
      {"no press: a release alone", "wait 20\nup\n", {0, 0, 0}},
      {"a tap before a reset is forgotten", "wait 10\ndown left\nup\n", {0, 0, 0}, true},
      // Read where it was made, not where the pointer went afterwards.
      {"a tap, then the pointer away",
       "wait 10\nmouse 100 50\ndown left\nup\nmouse 600 400\n",
       {1, 1, 0},
       false,
       {100, 100, 600}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> read, x;
    const auto result = pctest::RunHeadless(c.script, [&] {
      Graphics(640, 480);
      Call(0);
      pc::Delay(15);
      if (c.resetAt15) Call(0);
      for (int i = 0; i < 3; ++i) {
        const pc::MouseRegs r = Call(3);
        read.push_back(r.bx);
        x.push_back(r.cx);
        pc::Delay(10);
      }
    });
    EXPECT_EQ(read, c.read) << c.what << "\n" << c.script << result.LogText();
    EXPECT_EQ(x, c.x) << c.what;
  }
}

TEST(Mouse, HerculesIsAGraphicsScreenOnlyWithVideoModeSixAtTheReset) {
  pctest::ScratchDir dir;
  pc::MouseRegs textMode, page0;
  pctest::RunHeadless(
      "mouse 719 347\n",
      [&] {
        Graphics(720, 348);
        EXPECT_EQ(pc::PeekBios(0x49), 7) << "a Hercules card starts in the monochrome text mode";
        Call(0);
        pc::Delay(1);
        textMode = Call(3);  // the driver takes the card for its text mode: 640 x 200 in cells of 8
        pc::PokeBios(0x49, 6);
        Call(0);
        pc::MouseMovedTo(719, 347);
        page0 = Call(3);
      },
      {"--adapter", "herc"});
  EXPECT_EQ(textMode.cx, 632);
  EXPECT_EQ(textMode.dx, 192);
  EXPECT_EQ(page0.cx, 719);
  EXPECT_EQ(page0.dx, 347);
}

// Back on the text screen the pointer moves over its 640 x 200 picture,
// whatever size the graphics screen had.
TEST(Mouse, OnTheTextScreenPositionsStepByCells) {
  pctest::ScratchDir dir;
  pc::MouseRegs at;
  pctest::RunHeadless("mouse 639 199\n", [&] {
    Graphics(640, 480);
    pc::TheDisplay().graphicsOn = false;
    Call(0);
    pc::Delay(1);
    at = Call(3);
  });
  EXPECT_EQ(at.cx, 632);
  EXPECT_EQ(at.dx, 192);
}

TEST(Mouse, ColourAdaptersStartInColourTextMode) {
  pctest::ScratchDir dir;
  int mode = -1;
  pctest::RunHeadless("", [&] { mode = pc::PeekBios(0x49); });
  EXPECT_EQ(mode, 3);
}

}  // namespace

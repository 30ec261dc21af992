// The envelope display: the corner points of an envelope, the graph drawn in
// its window, the time scale and its worlds, and the settings' labels.
#include <gtest/gtest.h>

#include <array>

#include "editing/pages.h"
#include "monitor/input_monitor.h"
#include "screen/saved_areas.h"
#include "tests/timbre/timbre_harness.h"

namespace {

// ---- The corner points --------------------------------------------------------------------

struct PointsCase {
  const char* what;
  // The time at the right edge of the graph; the key-off time and the left edges of the worlds
  // follow from it.
  int16_t scale;
  EnvelopeKind kind;
  std::array<uint8_t, 5> times;
  std::array<uint8_t, 4> levels;  // levels 1..3, sustain
  uint8_t sensitivity;
  bool dynamics;
  uint8_t velocity;
  // The origin, the three levels, the sustain level when it is reached, the same level at key-off,
  // and the end of the release.
  std::array<EnvelopePoint, 7> points;
  int16_t keyOff;
  double end;
};

PartialParams PartialWith(const PointsCase& c) {
  PartialParams p{};
  // Both pointers lead into `p` itself, so the loops below fill the envelope that `kind` names.
  // The sustain level is a field of its own, which is why only three of the four levels are copied
  // by the loop.
  uint8_t* times = c.kind == EnvelopeKind::Tvf ? p.tvfEnvTime : p.tvaEnvTime;
  uint8_t* levels = c.kind == EnvelopeKind::Tvf ? p.tvfEnvLevel : p.tvaEnvLevel;
  for (int i = 0; i < 5; ++i) times[i] = c.times[i];
  for (int i = 0; i < 3; ++i) levels[i] = c.levels[i];
  (c.kind == EnvelopeKind::Tvf ? p.tvfEnvSustainLevel : p.tvaEnvSustainLevel) = c.levels[3];
  (c.kind == EnvelopeKind::Tvf ? p.tvfEnvVeloSens : p.tvaVeloSens) = c.sensitivity;
  // The other envelope's bytes must not matter.
  uint8_t* other = c.kind == EnvelopeKind::Tvf ? p.tvaEnvTime : p.tvfEnvTime;
  // With 99 here, a computation that read the wrong envelope's times would move the corners, most
  // plainly in the cases whose own times are all 0.
  for (int i = 0; i < 5; ++i) other[i] = 99;
  return p;
}

TEST(ComputeEnvelope, CornerPointsReleasePointAndDynamics) {
  using K = EnvelopeKind;
  // Sensitivity 100 at velocity 64 takes off 100 * (128 - 64) / 12700, which leaves about 0.496 of
  // each level. At velocity 0 the same rule takes off 12800 / 12700, which is why that case ends
  // just below 0, at -0.787 for level 100.
  const double f496 = 1.0 - 6400.0 / 12700.0;
  // clang-format off
  const PointsCase cases[] = {
      {"every segment before the release point", 2048, K::Tvf, {60, 65, 70, 71, 72}, {100, 70, 85, 50}, 0, false, 0,
       {{{0, 0}, {90, 100}, {240, 70}, {460, 85}, {700, 50}, {1428, 50}, {1683, 0}}}, 1428, 1683},
      {"later points cut at 1428", 2048, K::Tva, {90, 80, 50, 50, 100}, {10, 20, 30, 40}, 50, false, 0,
       {{{0, 0}, {1400, 10}, {1428, 20}, {1428, 30}, {1428, 40}, {1428, 40}, {4408, 0}}}, 1428, 4408},
      {"scale 128: K = 84, the release past the end", 128, K::Tvf, {10, 20, 30, 40, 52}, {90, 80, 70, 60}, 0, false,
       0, {{{0, 0}, {2, 90}, {6, 80}, {13, 70}, {28, 60}, {84, 60}, {131, 0}}}, 84, 131},
      {"all times 0 and levels 100", 2048, K::Tva, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 50, false, 0,
       {{{0, 0}, {0, 100}, {0, 100}, {0, 100}, {0, 100}, {1428, 100}, {1428, 0}}}, 1428, 1428},
      {"a time byte past the table reads its last entry", 16384, K::Tvf, {127, 0, 0, 0, 0}, {50, 50, 50, 50}, 0,
       false, 0, {{{0, 0}, {2980, 50}, {2980, 50}, {2980, 50}, {2980, 50}, {11466, 50}, {11466, 0}}}, 11466, 11466},
      {"dynamics: TVA sensitivity 50 gives 1", 2048, K::Tva, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 50, true, 10,
       {{{0, 0}, {0, 100}, {0, 100}, {0, 100}, {0, 100}, {1428, 100}, {1428, 0}}}, 1428, 1428},
      {"dynamics: TVF sensitivity 0 gives 1", 2048, K::Tvf, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 0, true, 10,
       {{{0, 0}, {0, 100}, {0, 100}, {0, 100}, {0, 100}, {1428, 100}, {1428, 0}}}, 1428, 1428},
      {"dynamics: TVF sensitivity 100 at velocity 64", 2048, K::Tvf, {0, 0, 0, 0, 0}, {100, 50, 100, 20}, 100, true,
       64, {{{0, 0}, {0, 100 * f496}, {0, 50 * f496}, {0, 100 * f496}, {0, 20 * f496}, {1428, 20 * f496}, {1428, 0}}},
       1428, 1428},
      {"dynamics: TVA sensitivity 100 at velocity 0 falls below 0", 2048, K::Tva, {0, 0, 0, 0, 0},
       {100, 100, 100, 100}, 100, true, 0,
       {{{0, 0}, {0, -0.787}, {0, -0.787}, {0, -0.787}, {0, -0.787}, {1428, -0.787}, {1428, 0}}}, 1428, 1428},
      {"dynamics: TVA sensitivity 20 lowers loud notes", 2048, K::Tva, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 20,
       true, 100, {{{0, 0}, {0, 52.756}, {0, 52.756}, {0, 52.756}, {0, 52.756}, {1428, 52.756}, {1428, 0}}}, 1428,
       1428},
      {"dynamics off: the sensitivity does nothing", 2048, K::Tvf, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 100, false,
       0, {{{0, 0}, {0, 100}, {0, 100}, {0, 100}, {0, 100}, {1428, 100}, {1428, 0}}}, 1428, 1428},
  };
  // clang-format on
  for (const PointsCase& c : cases) {
    // Scale, dynamics and velocity are read from global state, not passed as arguments, so each
    // case starts from fresh state and sets them before the computation.
    envelopeState = EnvelopeState{};
    envelopeState.TimeBarScale = c.scale;
    envelopeState.DynamicsOn = c.dynamics;
    monitorState = InputMonitorState{};
    monitorState.InputVelocity = c.velocity;
    ComputeEnvelope(PartialWith(c), c.kind);
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 7; ++i) {
      // Times must match exactly. Levels get a tolerance because the table gives some of them
      // rounded to three decimals, such as 52.756.
      EXPECT_DOUBLE_EQ(envelopeState.EnvelopePoints[i].X, c.points[i].X) << "point " << i + 1;
      EXPECT_NEAR(envelopeState.EnvelopePoints[i].Y, c.points[i].Y, 0.001) << "point " << i + 1;
    }
    // The expected key-off times are 14 twentieths of the scale, with the twentieth cut to a whole
    // number first: 2048 / 20 gives 102, and 14 * 102 = 1428; scale 128 gives 14 * 6 = 84. Corners
    // before the release are cut at this time, but the release itself may run on past the scale.
    EXPECT_EQ(envelopeState.KeyOffTime, c.keyOff);
    EXPECT_DOUBLE_EQ(envelopeState.EnvelopeEnd, c.end);
  }
}

// ---- The time scale and its worlds -----------------------------------------------------------

TEST(EnvelopeSettings, ScaleDelayAndTheWorldsOfTheGraphs) {
  // Filled inside the run and compared after it.
  std::vector<int16_t> scales, worldStarts, commonStarts;
  std::vector<int> delays;
  edtest::Run("vga", "", [&] {
    edtest::StartGraphics();
    SetUpScreenRegions();
    // Takes down one step of the scale. Both graph worlds have to end at the scale after every
    // change, so that is checked here for each step; their left edges are collected for the lists
    // below.
    const auto record = [&] {
      scales.push_back(envelopeState.TimeBarScale);
      worldStarts.push_back(static_cast<int16_t>(toolkitState.Worlds[4].X1));
      commonStarts.push_back(static_cast<int16_t>(toolkitState.Worlds[5].X1));
      EXPECT_EQ(toolkitState.Worlds[4].X2, envelopeState.TimeBarScale);
      EXPECT_EQ(toolkitState.Worlds[5].X2, envelopeState.TimeBarScale);
    };
    record();
    // Four halvings lead from 2048 to 128; the fifth must leave it there.
    for (int i = 0; i < 5; ++i) {
      HalveTimeBarScale();
      record();
    }
    // Seven doublings lead from 128 to 16384; the eighth must leave it there.
    for (int i = 0; i < 8; ++i) {
      DoubleTimeBarScale();
      record();
    }
    // The delay goes up by 5 and wraps from 80 to 10. That makes a cycle of 15 values, so the
    // sixteenth step gives the first result, 35, again.
    for (int i = 0; i < 16; ++i) {
      StepTimeBarDelay();
      delays.push_back(envelopeState.TimeBarDelay);
    }
  });
  EXPECT_EQ(scales, (std::vector<int16_t>{2048, 1024, 512, 256, 128, 128, 256, 512, 1024, 2048,
                                          4096, 8192, 16384, 16384}));
  // The world begins a hundredth of the scale left of time 0, cut to a whole number: 512 gives -5
  // and 256 gives -2.
  EXPECT_EQ(worldStarts, (std::vector<int16_t>{-20, -10, -5, -2, -1, -1, -2, -5, -10, -20, -40, -81,
                                               -163, -163}));
  // Twice the cut hundredth, not a fiftieth of the scale: 256 gives 2 * 2 = 4, where 256 / 50
  // would give 5.
  EXPECT_EQ(commonStarts, (std::vector<int16_t>{-40, -20, -10, -4, -2, -2, -4, -10, -20, -40, -80,
                                                -162, -326, -326}));
  EXPECT_EQ(delays,
            (std::vector<int>{35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 10, 15, 20, 25, 30, 35}));
}

// ---- The graph in its window --------------------------------------------------------------------

struct Graph {
  std::vector<uint8_t> before, after;  // the screen around the drawing
  int width = 0;
  // Left and Right count columns of eight pixels, Top and Bottom count pixel rows; hence the
  // factor 8 in the tests below.
  WindowSlot window;
  int16_t x0 = 0, xK = 0, yLevel0 = 0, yLevel100 = 0;  // pixels of time 0, K and the two levels
};

// The partial page's TVF window, and the envelope of `c` drawn in it.
Graph DrawInTvfWindow(const std::string& adapter, const PointsCase& c) {
  Graph g;
  pagestest::RunOnPages(adapter, [&] {
    ShowPartialPage();
    // The worlds depend on the scale, so they are defined for it before one is selected. World and
    // window must both be selected before drawing and before the pixel conversions further down.
    envelopeState.TimeBarScale = c.scale;
    DefineEnvelopeWorlds(c.scale);
    SelectWorld(kPartialGraphWorld);
    SelectWindow(kEnvelopeTvfSlot);
    // Taken when the page is already drawn, so that a difference from `after` comes from the
    // envelope alone.
    g.before = pc::TheDisplay().pixels;
    g.width = pc::TheDisplay().width;
    // Of `c`, only the scale, the kind and the partial's bytes count here: its dynamics, velocity
    // and expected points are not used. A TVA envelope is drawn in the TVF window too.
    ComputeEnvelope(PartialWith(c), c.kind);
    DrawEnvelope();
    g.after = pc::TheDisplay().pixels;
    g.window = toolkitState.Windows[kEnvelopeTvfSlot];
    const ToolkitState& t = toolkitState;
    // Converted inside the run, while this world and window are still selected.
    g.x0 = WorldToPixelX(0);
    g.xK = WorldToPixelX(envelopeState.KeyOffTime);
    // The graph has its levels upwards, so the converted row is mirrored within the window: in a
    // window from row 100 to 200, row 120 becomes 180.
    g.yLevel0 = static_cast<int16_t>(t.WinTop + t.WinBottom - WorldToPixelY(0));
    g.yLevel100 = static_cast<int16_t>(t.WinTop + t.WinBottom - WorldToPixelY(100));
  });
  return g;
}

// Pixels are stored row by row, and any value other than 0 counts as lit. The position is not
// checked, so callers must stay on the screen.
bool Lit(const Graph& g, int x, int y) {
  return g.after[static_cast<size_t>(y) * g.width + x] != 0;
}

TEST(DrawEnvelope, LevelsUpwardsInsideTheWindowAndClippedWhenTheReleaseRunsPast) {
  for (const std::string adapter : {"vga", "cga", "herc"}) {
    SCOPED_TRACE(adapter);
    // All times 0, levels 100: a rise at time 0, level 100 up to K, a drop at K.
    const PointsCase square{
        "", 2048, EnvelopeKind::Tva, {0, 0, 0, 0, 0}, {100, 100, 100, 100}, 50, false, 0, {}, 0, 0};
    const Graph g = DrawInTvfWindow(adapter, square);
    // Rows count downwards, so the higher level has the smaller row number.
    EXPECT_LT(g.yLevel100, g.yLevel0) << "level 100 above level 0";
    EXPECT_GT(g.yLevel100, g.window.Top);
    EXPECT_LT(g.yLevel0, g.window.Bottom);
    for (int y = g.yLevel100; y <= g.yLevel0; ++y) {
      EXPECT_TRUE(Lit(g, g.x0, y)) << "rise at row " << y;
      EXPECT_TRUE(Lit(g, g.xK, y)) << "drop at row " << y;
    }
    for (int x = g.x0; x <= g.xK; ++x)
      EXPECT_TRUE(Lit(g, x, g.yLevel100)) << "level 100 at column " << x;
    // The release takes no time here, so nothing may follow the drop. The window's top and bottom
    // rows and its last eight-pixel column are left out of the check.
    for (int x = g.xK + 1; x < 8 * g.window.Right; ++x)
      for (int y = g.window.Top + 1; y < g.window.Bottom; ++y)
        ASSERT_FALSE(Lit(g, x, y)) << x << ", " << y;

    // Scale 128: a release of 47 from K = 84 ends past 128; it stops at the
    // window's edge and nothing is drawn outside the window.
    const PointsCase past{
        "", 128, EnvelopeKind::Tvf, {10, 20, 30, 40, 52}, {90, 80, 70, 60}, 0, false, 0, {}, 0, 0};
    const Graph h = DrawInTvfWindow(adapter, past);
    // Right names a whole column of eight pixels, so the window's last pixel is 7 further on.
    const int left = 8 * h.window.Left, right = 8 * h.window.Right + 7;
    int litOnEdge = 0;
    for (int y = h.window.Top; y <= h.window.Bottom; ++y) litOnEdge += Lit(h, right - 1, y) ? 1 : 0;
    EXPECT_GT(litOnEdge, 0) << "the release reaches the right edge";
    // Goes over the whole screen and turns each index back into column and row. The first
    // difference ends the test, which keeps a stray line from reporting every one of its pixels.
    for (size_t i = 0; i < h.after.size(); ++i) {
      const int x = static_cast<int>(i % h.width), y = static_cast<int>(i / h.width);
      const bool inside = x >= left && x <= right && y >= h.window.Top && y <= h.window.Bottom;
      if (!inside) {
        ASSERT_EQ(h.after[i], h.before[i]) << "drawn outside the window at " << x << ", " << y;
      }
    }
  }
}

// ---- The labels
// ------------------------------------------------------------------------------------

// The top band of the screen, where the labels stand.
std::vector<uint8_t> LabelBand() {
  // Two character rows at the full width of the screen; the height of a character depends on the
  // adapter.
  const int rows = 2 * toolkitState.CellHeight;
  const std::vector<uint8_t>& p = pc::TheDisplay().pixels;
  return std::vector<uint8_t>(p.begin(), p.begin() + rows * pc::TheDisplay().width);
}

// The band with these labels drawn on the background, in this order.
std::vector<uint8_t> LabelsDrawn(const std::vector<std::pair<double, std::string>>& labels) {
  std::vector<uint8_t> band;
  pagestest::RunOnPages("vga", [&] {
    // The labels' x positions are world coordinates, so world and window are selected before they
    // are drawn.
    SelectWorld(1);
    SelectWindow(1);
    for (const auto& [x, text] : labels) WorldLabel(x, 9, 4, text);
    // Copied before the run ends, since it reads the live display.
    band = LabelBand();
  });
  return band;
}

TEST(EnvelopeSettings, DynamicsAndTimeBarExcludeEachOtherAndShareTheirLabel) {
  std::vector<uint8_t> dynamicsOn, timeBarOn, delay, dynamicsAgain;
  // Each flag starts as the opposite of what is expected, so a run that never reached its
  // assignment fails the test.
  bool dynamicsAfterF4 = true, timeBarAfterF4 = false, timeBarAfterF3 = true;
  pagestest::RunOnPages("vga", [&] {
    ToggleDynamics();
    dynamicsOn = LabelBand();
    ToggleTimeBar();  // dynamics off, its label not drawn
    dynamicsAfterF4 = envelopeState.DynamicsOn;
    timeBarAfterF4 = envelopeState.TimeBarOn;
    timeBarOn = LabelBand();
    // The first step shows 35, as the delay starts at 30.
    StepTimeBarDelay();
    delay = LabelBand();
    ToggleDynamics();
    timeBarAfterF3 = envelopeState.TimeBarOn;
    dynamicsAgain = LabelBand();
  });
  EXPECT_FALSE(dynamicsAfterF4);
  EXPECT_TRUE(timeBarAfterF4);
  EXPECT_FALSE(timeBarAfterF3);
  // Compared inside EXPECT_TRUE, so a failure prints the key's name and not two bands of pixels.
  EXPECT_TRUE(dynamicsOn == LabelsDrawn({{520, "Dynamics  On "}})) << "F3";
  EXPECT_TRUE(timeBarOn == LabelsDrawn({{520, "Dynamics  On "}, {520, " TimeBar  On "}}))
      << "F4 after F3";
  EXPECT_TRUE(
      delay ==
      LabelsDrawn({{520, "Dynamics  On "}, {520, " TimeBar  On "}, {480, " TimeBar Adj : 35 "}}))
      << "F9";
  // Labels are drawn over each other and never wiped, so the expected picture repeats the whole
  // sequence. The one at 480 reaches into the one at 520, and the last label covers only its own
  // stretch, leaving the start of the delay label on the screen.
  EXPECT_TRUE(dynamicsAgain == LabelsDrawn({{520, "Dynamics  On "},
                                            {520, " TimeBar  On "},
                                            {480, " TimeBar Adj : 35 "},
                                            {520, "Dynamics  On "}}))
      << "F3 again";
}

}  // namespace

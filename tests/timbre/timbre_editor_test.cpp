// The timbre editor end to end: keys from a script, the bytes the simulated
// module received, the timbre afterwards, and the screen.
#include <gtest/gtest.h>

#include "editing/pages.h"
#include "platform/dos/keys.h"
#include "tests/timbre/timbre_harness.h"

namespace {

using tbtest::TimbreByteSent;

// The pixels of a rectangle of a picture, row by row.
std::vector<uint32_t> Area(const golden::Picture& p, int x1, int y1, int x2, int y2) {
  std::vector<uint32_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(p.rgb[static_cast<size_t>(y) * p.width + x]);
  return out;
}

// Lit pixels of a picture in a rectangle.
int LitIn(const golden::Picture& p, int x1, int y1, int x2, int y2) {
  int lit = 0;
  for (uint32_t c : Area(p, x1, y1, x2, y2)) lit += c != 0 ? 1 : 0;
  return lit;
}

TEST(TimbreEditor, CommonPageStructuresEnvModeAndSwitches) {
  // Up on partial 1 first; then the structures, the envelope mode, Q and R;
  // the settings keys of the partial page, then F3.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga", tbtest::Script("wait 600; key Up; key Left; key Left; key Left; key Down; key Right; "
                            "key PgUp; key Right; key Up; wait 200; key Q; key R; wait 300; "
                            "screenshot before; key F1; key F2; key F4; key F9; key *; wait 600; "
                            "screenshot keys; key F3; wait 300; screenshot dynamics; key Esc"));
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{TimbreByteSent(10, 1), TimbreByteSent(11, 12),
                                      TimbreByteSent(13, 1), TimbreByteSent(12, 0b1010),
                                      TimbreByteSent(12, 0b0010)}));
  const TimbreCommon& c = r.timbre.timbre.common;
  EXPECT_EQ(c.structure12, 1);
  EXPECT_EQ(c.structure34, 12);
  EXPECT_EQ(c.envMode, 1);
  EXPECT_EQ(c.partialMute, 0b0010);
  // Structure 1 (code 1) is two WAVE partials, structure 12 two PCM ones.
  EXPECT_EQ(pageState.PartialKindLabel,
            (std::array<std::string_view, 4>{"WAVE", "WAVE", "PCM ", "PCM "}));
  EXPECT_EQ(pagestest::TextAt(51, 22, 3), "  2");
  EXPECT_EQ(pagestest::TextAt(61, 22, 3), " 13");
  EXPECT_EQ(pagestest::TextAt(70, 22, 6), "NO SUS");
  EXPECT_EQ(pagestest::TextAt(40, 24, 3) + pagestest::TextAt(50, 24, 3) +
                pagestest::TextAt(61, 24, 3) + pagestest::TextAt(71, 24, 3),
            "OFF ONOFFOFF");
  // F1, F2, F4, F9 and "*" do nothing on the common page; F3 changes the
  // setting and its label, nothing else.
  EXPECT_EQ(r.display.TimeBarScale, 2048);
  EXPECT_FALSE(r.display.TimeBarOn);
  EXPECT_EQ(r.display.TimeBarDelay, 30);
  EXPECT_TRUE(r.display.DynamicsOn);
  EXPECT_FALSE(r.editor.NextPartialRequest);
  EXPECT_FALSE(r.editor.CommonPageActive);
  const golden::Picture& before = r.screens.at("before");
  const golden::Picture& keys = r.screens.at("keys");
  const golden::Picture& dynamics = r.screens.at("dynamics");
  const int labelBottom = 2 * toolkitState.CellHeight, cursorTop = 20 * toolkitState.CellHeight;
  EXPECT_TRUE(Area(before, 0, 0, 639, cursorTop) == Area(keys, 0, 0, 639, cursorTop));
  EXPECT_FALSE(Area(keys, 400, 0, 639, labelBottom) == Area(dynamics, 400, 0, 639, labelBottom));
  EXPECT_TRUE(Area(keys, 0, labelBottom, 639, cursorTop) ==
              Area(dynamics, 0, labelBottom, 639, cursorTop));
}

TEST(TimbreEditor, AnEnvelopeStepRedrawsItsGraphAlsoAtTheRangeEnd) {
  // TVF time 1 at 100: PgUp keeps 100, sends it again and redraws the TVF
  // graph, which dynamics (switched on without a redraw, velocity 0, full
  // sensitivity) now flatten to level 0. The same for the TVA graph.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Space; wait 200; key F3; key End; key End; key End; "
                     "key Left; wait 300; screenshot before; key PgUp; wait 300; "
                     "screenshot tvf; key End; key Right; key Right; key Right; key Right; "
                     "key Right; key Right; key Up; wait 300; screenshot tva; key Esc; key Esc"),
      [] {
        PartialParams& p = modelState.CurrentTimbre.timbre.partial[0];
        p.tvfEnvTime[0] = 100;
        p.tvfEnvVeloSens = 100;
        p.tvaVeloSens = 100;
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{TimbreByteSent(14 + 32, 100), TimbreByteSent(14 + 49, 41)}));
  EXPECT_EQ(r.timbre.timbre.partial[0].tvfEnvTime[0], 100);
  // Above the level-0 line only the frame: nothing of a curve is left.
  const auto curveAbove = [&](const golden::Picture& p, int16_t slot) {
    const WindowSlot& w = toolkitState.Windows[slot];
    const int levelZero = w.Bottom - 3 * (w.Bottom - w.Top) / 106;
    return LitIn(p, 8 * w.Left + 1, w.Top + 1, 8 * w.Right + 6, levelZero - 2);
  };
  const golden::Picture &before = r.screens.at("before"), &tvf = r.screens.at("tvf"),
                        &tva = r.screens.at("tva");
  EXPECT_GT(curveAbove(before, kEnvelopeTvfSlot), 50);
  EXPECT_EQ(curveAbove(tvf, kEnvelopeTvfSlot), 0);
  EXPECT_GT(curveAbove(tvf, kEnvelopeTvaSlot), 50);
  EXPECT_EQ(curveAbove(tva, kEnvelopeTvaSlot), 0);
}

TEST(TimbreEditor, StarGoesOnToTheNextPartialOnTheSameField) {
  // Partial 4, field 26 (TVF bias point); "*" opens partial 1 there; W on
  // the partial page switches partial 2 off and draws no switches.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Left; key Left; key Left; key Left; key Space; wait 200; "
                     "key End; key End; key Right; key Right; key Right; key Right; key *; "
                     "wait 300; screenshot before; key W; wait 300; screenshot after; key Up; "
                     "wait 200; key Esc; key Esc"));
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{TimbreByteSent(12, 0b1001), TimbreByteSent(14 + 26, 71)}));
  EXPECT_EQ(r.timbre.timbre.partial[0].tvfBiasPoint, 71);
  EXPECT_EQ(r.timbre.timbre.partial[3].tvfBiasPoint, 70);
  EXPECT_EQ(r.editor.CurrentPartial, 0);
  EXPECT_EQ(r.fields.CurrentField, kFirstPartialField) << "back on partial 1";
  const int top = 22 * toolkitState.CellHeight,
            bottom = 24 * toolkitState.CellHeight + toolkitState.QuarterCell;
  EXPECT_TRUE(Area(r.screens.at("before"), 296, top, 639, bottom) ==
              Area(r.screens.at("after"), 296, top, 639, bottom));
}

TEST(TimbreEditor, LeavingAPartialPutsTheCursorOnItAndTheLeftHalfBack) {
  // Partial 3 and back; Up there changes nothing; Space opens partial 3
  // again, where Up steps its pitch.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Right; key Right; wait 300; screenshot common; key Space; "
                     "wait 300; key Esc; wait 300; screenshot back; key Up; key Space; "
                     "wait 300; key Up; wait 100; key Esc; wait 100; key Esc"));
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(), (std::vector<std::string>{TimbreByteSent(14 + 2 * 58, 61)}));
  EXPECT_EQ(r.fields.CurrentField, 5);
  EXPECT_FALSE(r.editor.PartialPageActive);
  const int bottom = static_cast<int>(toolkitState.ScreenMaxY);
  EXPECT_TRUE(Area(r.screens.at("common"), 0, 0, 36 * 8, bottom) ==
              Area(r.screens.at("back"), 0, 0, 36 * 8, bottom));
}

TEST(TimbreEditor, NameEntry) {
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;  // after Alt+N
    std::vector<std::pair<int, uint8_t>> sent;
    std::string name, shown;
    size_t beeps;
  };
  // clang-format off
  const Case cases[] = {
      {"twelve characters, then Backspace",
       {'A', 'b', 'C', 'd', 'E', 'f', 'G', 'h', 'I', 'j', 'K', 'L', 0x08, 0x0D},
       {{0, 'A'}, {1, 'b'}, {2, 'C'}, {3, 'd'}, {4, 'E'}, {5, 'f'}, {6, 'G'}, {7, 'h'}, {8, 'I'}, {9, 'j'}},
       "AbCdEfGhIj", "AbCdEfGhI ", 0},
      {"a code of 80h or more is refused",
       {'x', 0x82, 'y', 0xFF, 0x08, 0x08, 0x08, '#', 0x0D},
       {{0, 'x'}, {1, 'y'}, {0, '#'}},
       "#yass Harp", "# ass Harp", 2},
      // Left is 0 and 4Bh ("K"), F1 0 and 3Bh (";"): neither byte is a character.
      {"extended keys are refused",
       {'A', 0x00, 0x4B, 'B', 0x00, 0x3B, 0x00, 0x53, 0x0D},
       {{0, 'A'}, {1, 'B'}},
       "ABass Harp", "ABass Harp", 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<uint8_t> keys;
    pc::KeyCodesForName("Alt+N", keys);
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    const tbtest::EditorRun r = tbtest::RunEditor("vga", tbtest::Script("wait 1000; key Esc"),
                                                  [&] { pc::PushKeyCodes(keys); });
    SCOPED_TRACE(c.what);
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
    std::vector<std::string> sent;
    for (const auto& [index, value] : c.sent) sent.push_back(TimbreByteSent(index, value));
    EXPECT_EQ(r.outcome.MidiOut(), sent);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.timbre.timbre.common.name), 10), c.name);
    EXPECT_EQ(pagestest::TextAt(38, 22, 10), c.shown);
    EXPECT_EQ(r.outcome.Times("beep").size(), 2 * c.beeps) << "a beep is two tones";
  }
}

}  // namespace

TEST(TimbreEditor, TheTimeBarRunsWhileANoteIsHeld) {
  // The time bar on (F4 on the partial page), then a note: the bar runs
  // until the note is released or a key is pressed; the key is taken whole
  // (an Up that stops the bar steps nothing), and the bar is cleared.
  struct Case {
    const char* what;
    const char* start;
    const char* stop;
  };
  const Case cases[] = {
      {"an audition note, stopped by a key", "key 3", "key Up"},
      {"a note from MIDI input, released", "midi 90 3C 64", "midi 80 3C 40"},
      {"a note from MIDI input, stopped by a key", "midi 90 3C 64", "key Up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tbtest::EditorRun r = tbtest::RunEditor(
        "vga",
        tbtest::Script(std::string("wait 600; key Space; wait 200; key F4; wait 100; ") +
                       "screenshot before; " + c.start + "; wait 600; screenshot bar; " + c.stop +
                       "; wait 300; screenshot cleared; key Up; wait 100; key Esc; key Esc"),
        [] { mpuState.CurrentChannel = 1; });
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
    std::vector<std::string> dataSets;
    for (const std::string& m : r.outcome.MidiOut())
      if (m.rfind("F0", 0) == 0) dataSets.push_back(m);
    EXPECT_EQ(dataSets, (std::vector<std::string>{TimbreByteSent(14, 37)}));
    const WindowSlot& band = toolkitState.Windows[32];
    // Early in the bar's run, a byte column of the band near its start is filled.
    const int start = 8 * band.Left + 8, rows = band.Bottom - band.Top + 1;
    EXPECT_EQ(LitIn(r.screens.at("bar"), start, band.Top, start + 7, band.Bottom), 8 * rows);
    EXPECT_LT(LitIn(r.screens.at("before"), start, band.Top, start + 7, band.Bottom), 8 * rows);
    // The band is given back as it was, its patterned strip included (not
    // filled black); nothing of the bar is left above or below it, where the
    // graphs are.
    const golden::Picture &before = r.screens.at("before"), &cleared = r.screens.at("cleared");
    EXPECT_GT(LitIn(before, 8 * band.Left, band.Top, 8 * band.Right + 7, band.Bottom), 0)
        << "the band has a pattern";
    EXPECT_TRUE(Area(before, 0, band.Top, 639, band.Bottom) ==
                Area(cleared, 0, band.Top, 639, band.Bottom));
    const int above = band.Top - toolkitState.CellHeight,
              below = band.Bottom + toolkitState.CellHeight;
    EXPECT_TRUE(Area(before, 0, above, 639, band.Top - 1) ==
                Area(cleared, 0, above, 639, band.Top - 1));
    EXPECT_TRUE(Area(before, 0, band.Bottom + 1, 639, below) ==
                Area(cleared, 0, band.Bottom + 1, 639, below));
  }
  // The audition note is stopped with the bar.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Space; wait 200; key F4; wait 100; key 3; wait 600; key Up; "
                     "wait 100; key Esc; key Esc"),
      [] { mpuState.CurrentChannel = 1; });
  EXPECT_EQ(r.outcome.MidiOut(), (std::vector<std::string>{"91 39 5A", "81 39 40"}));
}

TEST(TimbreEditor, WithDynamicsTheGraphsFollowEachNewNote) {
  // Full sensitivity: a note of velocity 90 brings the curves down to 70 %.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key F3; wait 100; screenshot common-off; key 1; wait 100; "
                     "screenshot common-on; key 1; wait 100; key F3; key Space; wait 300; "
                     "screenshot partial-off; key F3; key 1; wait 100; screenshot partial-on; "
                     "key 1; wait 100; key Esc; key Esc"),
      [] {
        mpuState.CurrentChannel = 1;
        PartialParams& p = modelState.CurrentTimbre.timbre.partial[0];
        p.tvfEnvVeloSens = 100;
        p.tvaVeloSens = 100;
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  // The highest row of a curve in a graph window.
  const auto top = [&](const std::string& shot, int16_t slot) {
    const WindowSlot& w = toolkitState.Windows[slot];
    const golden::Picture& p = r.screens.at(shot);
    for (int y = w.Top + 1; y < w.Bottom; ++y)
      if (LitIn(p, 8 * w.Left + 1, y, 8 * w.Right + 6, y) > 0) return y;
    return -1;
  };
  const auto lowered = [&](const std::string& off, const std::string& on, int16_t slot) {
    const WindowSlot& w = toolkitState.Windows[slot];
    return top(on, slot) - top(off, slot) - (w.Bottom - w.Top) / 5;
  };
  EXPECT_GT(lowered("common-off", "common-on", kStructureBoxSlot), 0)
      << "partial 1 on the common page";
  EXPECT_GT(lowered("partial-off", "partial-on", kEnvelopeTvfSlot), 0);
  EXPECT_GT(lowered("partial-off", "partial-on", kEnvelopeTvaSlot), 0);
}

TEST(PartialPage, EveryFieldStepsItsOwnByteWithinItsRange) {
  // Field f's upper limit; its byte is f, except fields 8..10 (bytes 20..22,
  // the LFO) and 11..22 (bytes 8..19, the pitch envelope).
  // clang-format off
  const int limits[58] = {96, 100, 16, 1, 1, 127, 100, 14, 100, 100, 100, 10, 100, 4, 100, 100, 100, 100,
                          100, 100, 100, 100, 100, 100, 30, 14, 127, 14, 100, 100, 4, 4, 100, 100, 100, 100,
                          100, 100, 100, 100, 100, 100, 100, 127, 12, 127, 12, 4, 4, 100, 100, 100, 100, 100,
                          100, 100, 100, 100};
  // clang-format on
  const auto byteOf = [](int field) {
    if (field >= 8 && field <= 10) return field + 12;
    if (field >= 11 && field <= 22) return field - 3;
    return field;
  };
  pagestest::RunOnPages("vga", [&] {
    mpuState.MpuPresent = 0;  // DEMO mode: the sends go nowhere
    tbtest::LoadTestTimbre();
    ShowPartialPage();
    timbreEditorState.CurrentPartial = 2;
    for (int16_t f = 0; f <= kLastPartialField; ++f) {
      const TimbreSlot before = modelState.CurrentTimbre;
      const int at = kSlotTimbreByte + 14 + 2 * 58 + byteOf(f);
      for (const int16_t step : {int16_t{200}, int16_t{-200}}) {
        editingState.PendingStep = step;
        StepPartialField(f);
        EXPECT_EQ(modelState.CurrentTimbre[at], step > 0 ? limits[f] : 0) << "field " << f;
        EXPECT_EQ(editingState.PendingStep, 0);
      }
      modelState.CurrentTimbre[at] = before[at];
      for (int i = 0; i < kSlotBytes; ++i)
        ASSERT_EQ(modelState.CurrentTimbre[i], before[i]) << "field " << f << " changed byte " << i;
    }
  });
}

TEST(PartialPage, ValuesAreShownByTheirRules) {
  const tbtest::EditorRun r =
      tbtest::RunEditor("vga", tbtest::Script("wait 800; key Esc"), {}, 1, [] {
        timbreEditorState.PartialPageActive = true;
        EditPartial(2);
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  struct Case {
    int field;
    const char* shown;
  };
  // Partial 2 of the test timbre.
  const Case cases[] = {
      {0, " 48"},  {1, "  2"},   {2, "  1 "}, {3, " ON"},  {4, "SAW"},  {5, "HndClp"},
      {7, "  2"},  {8, " 30"},   {11, "  3"}, {18, "  0"}, {22, " -2"}, {26, "D#2>"},
      {42, " 10"}, {43, "<F3 "}, {44, " -4"}, {57, " 45"},
  };
  for (const Case& c : cases) {
    const FieldPosition at = PartialFieldPositions[c.field];
    EXPECT_EQ(pagestest::TextAt(at.column, at.row, static_cast<int>(std::string(c.shown).size())),
              c.shown)
        << "field " << c.field;
  }
}

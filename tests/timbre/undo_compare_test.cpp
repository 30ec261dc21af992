// Ctrl+Z and Ctrl+Y in the timbre editor, its history ending with a new
// copy, and Alt+C's compare with the timbre as it was copied: the messages
// the simulated module received, the timbre and the screen afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/pages.h"
#include "editing/undo.h"
#include "frame/librarian.h"
#include "model/tables.h"
#include "model/unsaved_work.h"
#include "platform/bgi/font8x8.h"
#include "platform/dos/keys.h"
#include "tests/timbre/timbre_harness.h"

namespace {

using tbtest::TimbreByteSent;

size_t Beeps(const tktest::Outcome& run) {
  return run.Times("beep").size();
}

// The TIMBRE column of the status panel.
std::string StatusTimbre() {
  return pagestest::TextAtBaseline(
      26, toolkitState.CellHeight / 2 + toolkitState.CellHeight * 23 + toolkitState.BaselineOffset,
      7, 7);
}

// The whole timbre to part 1's timbre temporary area, as F10 sends it.
std::string WholeTimbreSent(const TimbreSlot& slot) {
  miditest::Bytes bytes;
  for (int i = 0; i < kTimbreBytes; ++i) bytes.push_back(slot.timbre[i]);
  return edtest::Dt1Text(0x04, 0, bytes);
}

// `length` characters of the 8 x 8 font in a screenshot, standing on pixel
// row `baseline` from layout column `column`; '?' where none matches.
std::string TextIn(const golden::Picture& p, int column, int baseline, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    const int x = (ScreenColumn(static_cast<int16_t>(column)) + i) * 8, top = baseline - 8;
    char found = '?';
    for (int code = 32; code < 256 && found == '?'; ++code) {
      const uint8_t* glyph = pc::PcFontGlyph(static_cast<uint8_t>(code));
      bool same = true;
      for (int r = 0; r < 7 && same; ++r)
        for (int b = 0; b < 8 && same; ++b) {
          const bool lit = p.rgb[static_cast<size_t>(top + r) * p.width + x + b] != 0;
          same = lit == ((glyph[r] & (0x80 >> b)) != 0);
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}
// The value PutNumber wrote at a field's cell.
std::string ValueIn(const golden::Picture& p, FieldPosition at) {
  return TextIn(p, at.column, toolkitState.CellHeight * at.row + toolkitState.BaselineOffset, 3);
}
// The TIMBRE column of the status panel.
std::string StatusTimbreIn(const golden::Picture& p) {
  return TextIn(
      p, 26,
      toolkitState.CellHeight / 2 + toolkitState.CellHeight * 23 + toolkitState.BaselineOffset, 7);
}
// Lit pixels in the partial page's title row between the partial's title and
// the envelope settings' labels, where the "Compare" sign stands.
int LitBetweenTitles(const golden::Picture& p) {
  int lit = 0;
  for (int y = 0; y < 2 * toolkitState.CellHeight; ++y)
    for (int x = 200; x < 460; ++x) lit += p.rgb[static_cast<size_t>(y) * p.width + x] != 0;
  return lit;
}

TimbreSlot TestTimbre() {
  tbtest::LoadTestTimbre();
  return modelState.CurrentTimbre;
}

TEST(TimbreUndo, EveryKindOfChangeIsTakenBackAndMadeAgain) {
  // The test timbre: "Glass Harp", structures 2 and 4, partials 1, 2 and 4
  // on, NO SUS, partial 1's pitch coarse 36. The editor opens on partial 1.
  struct Case {
    const char* what;
    std::string keys;   // to the change
    std::string leave;  // from where the change was taken back
    std::pair<int, uint8_t> change, restore;
  };
  const Case cases[] = {
      {"structure 1", "key Left; key Left; key Left; key Up", "key Esc", {10, 3}, {10, 2}},
      {"envelope mode", "key Left; key Down", "key Esc", {13, 0}, {13, 1}},
      {"a partial's switch", "key Q", "key Esc", {12, 0b1010}, {12, 0b1011}},
      {"a partial's parameter on its page",
       "key Space; wait 300; key Up",
       "key Esc; wait 300; key Esc",
       {14, 37},
       {14, 36}},
      {"a partial's parameter, taken back on the common page",
       "key Space; wait 300; key Up; key Esc; wait 300",
       "key Esc",
       {14, 37},
       {14, 36}},
      {"a name character", "key Alt+N; key Z; key Enter", "key Esc", {0, 'Z'}, {0, 'G'}},
  };
  const TimbreSlot original = TestTimbre();
  for (const Case& c : cases) {
    const std::string script = "wait 600; " + c.keys +
                               "; wait 100; key Ctrl+Z; wait 100; key Ctrl+Y; wait 100; "
                               "key Ctrl+Z; wait 100; key Ctrl+Z; wait 100; " +
                               c.leave;
    const tbtest::EditorRun r = tbtest::RunEditor("vga", tbtest::Script(script));
    SCOPED_TRACE(std::string(c.what) + ": " + script);
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
    const std::string change = TimbreByteSent(c.change.first, c.change.second);
    const std::string restore = TimbreByteSent(c.restore.first, c.restore.second);
    EXPECT_EQ(r.outcome.MidiOut(), (std::vector<std::string>{change, restore, change, restore}));
    EXPECT_EQ(Beeps(r.outcome), 2u) << "one beep (two tones) for the Ctrl+Z with nothing left";
    for (int i = 0; i < kTimbreBytes; ++i)
      EXPECT_EQ(r.timbre.timbre[i], original.timbre[i]) << "timbre byte " << i;
  }
}

TEST(TimbreUndo, TheCommonPageShowsWhatWasTakenBack) {
  // Structure 2 from 4 (WAVE/PCM through the ring) to 13 and back: the
  // value, the drawing and the partials' kinds as before the change.
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga", tbtest::Script("wait 600; screenshot before; key Left; key Left; key PgUp; wait 300; "
                            "key Ctrl+Z; wait 300; screenshot undone; key Esc"));
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{TimbreByteSent(11, 12), TimbreByteSent(11, 4)}));
  EXPECT_EQ(pagestest::TextAt(61, 22, 3), "  5");
  const golden::Picture &before = r.screens.at("before"), &undone = r.screens.at("undone");
  // The right half above the value row, where the structures are drawn.
  for (int y = 0; y < 20 * toolkitState.CellHeight; ++y)
    for (int x = 320; x < 640; ++x)
      ASSERT_EQ(before.rgb[static_cast<size_t>(y) * before.width + x],
                undone.rgb[static_cast<size_t>(y) * undone.width + x])
          << "pixel " << x << "," << y;
}

TEST(TimbreUndo, CtrlZAndCtrlYInTheNameEntryMoveItsPlace) {
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;  // after Alt+N
    std::vector<std::pair<int, uint8_t>> sent;
    std::string name;
    size_t beeps;
  };
  constexpr uint8_t kZ = 0x1A, kY = 0x19, kEnter = 0x0D;
  const Case cases[] = {
      {"two taken back, one typed again, then the next character in its place",
       {'A', 'B', kZ, kZ, kY, 'C', kEnter},
       {{0, 'A'}, {1, 'B'}, {1, 'l'}, {0, 'G'}, {0, 'A'}, {1, 'C'}},
       "ACass Harp",
       0},
      {"nothing to take back or make again", {kZ, kY, 'x', kEnter}, {{0, 'x'}}, "xlass Harp", 2},
  };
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
    EXPECT_EQ(pagestest::TextAt(38, 22, 10), c.name);
    EXPECT_EQ(Beeps(r.outcome), 2 * c.beeps);
  }
}

TEST(TimbreUndo, TheHistoryEndsWhenAnotherTimbreIsCopied) {
  // A change, taken back and made again; then slot 1 of bank 1 is copied
  // (and sent), and in the editor again Ctrl+Z has nothing to take back.
  TimbreSlot other{};
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Left; key Left; key Left; key Up; wait 100; key Ctrl+Z; "
                     "wait 100; key Ctrl+Y; wait 100; key Esc; wait 1500; key Ctrl+Z; wait 100; "
                     "key Esc"),
      [] {
        KeepCopyOriginal();
        modelState.TimbreCopied = 1;
      },
      1,
      [&] {
        EditTimbre();
        other = modelState.CurrentTimbre;
        other.timbre.common.name[0] = 'X';
        other.timbre.common.structure12 = 7;
        StoreSlot(1, 1) = other;
        modelState.CurrentBank = 1;
        modelState.BankPage[0] = 0;
        librarianState.BankRow = kFirstBankRow;
        modelState.TimbreCopied = 0;
        CopyOrRelease();
        EditTimbre();
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{TimbreByteSent(10, 3), TimbreByteSent(10, 2),
                                      TimbreByteSent(10, 3), WholeTimbreSent(other)}));
  EXPECT_EQ(Beeps(r.outcome), 2u);
  EXPECT_EQ(r.timbre.timbre.common.structure12, 7);
}

TEST(TimbreCompare, AltCSendsTheOriginalAndBackAndStepsChangeNothingMeanwhile) {
  // Structure 1 from 2 to 3; Alt+C: the original to the part, whole; Up
  // and Q beep and send nothing; Alt+C: the edited timbre back, and the
  // editor goes on (Up: 4); Alt+C again, and Esc ends the comparison by
  // sending the edited timbre before the editor is left.
  TimbreSlot original{}, edited3{}, edited4{};
  std::string shownWhileComparing, shownAfter;
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script("wait 600; key Left; key Left; key Left; key Up; wait 100; key Alt+C; "
                     "wait 300; key Up; wait 200; key Q; wait 200; key Ctrl+Z; wait 200; "
                     "key Alt+C; wait 300; key Up; wait 100; key Alt+C; wait 300; key Esc"),
      [&] {
        original = modelState.CurrentTimbre;
        KeepCopyOriginal();
        modelState.TimbreCopied = 1;
      },
      1,
      [&] {
        EditTimbre();
        // The panel as Alt+C leaves it on the common page, both ways.
        timbreEditorState.CommonPageActive = true;
        ToggleCompare();
        shownWhileComparing = StatusTimbre();
        ToggleCompare();
        shownAfter = StatusTimbre();
        timbreEditorState.CommonPageActive = false;
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  edited3 = original;
  edited3.timbre.common.structure12 = 3;
  edited4 = original;
  edited4.timbre.common.structure12 = 4;
  const std::vector<std::string> sent = r.outcome.MidiOut();
  const std::vector<std::string> expected = {TimbreByteSent(10, 3),     WholeTimbreSent(original),
                                             WholeTimbreSent(edited3),  TimbreByteSent(10, 4),
                                             WholeTimbreSent(original), WholeTimbreSent(edited4),
                                             WholeTimbreSent(original), WholeTimbreSent(edited4)};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(Beeps(r.outcome), 6u) << "Up, Q and Ctrl+Z while comparing: a beep each";
  EXPECT_EQ(r.timbre.timbre.common.structure12, 4);
  EXPECT_EQ(r.timbre.timbre.common.partialMute, original.timbre.common.partialMute);
  EXPECT_FALSE(undoState.Comparing);
  EXPECT_EQ(shownWhileComparing, "Compare");
  EXPECT_EQ(shownAfter, "Copied ");
}

// While comparing, both pages show the timbre being heard, the copy as it
// was, and say "Compare" (the status panel beside the common page, a label
// of its own on the partial page, which covers the panel); Alt+C again shows
// the edited values. Structure 1 from 2 to 3 on the common page (shown 3 and
// 4), partial 1's pitch from 36 to 37 on its page.
TEST(TimbreCompare, BothPagesShowTheTimbreBeingHeard) {
  const tbtest::EditorRun r = tbtest::RunEditor(
      "vga",
      tbtest::Script(
          "wait 600; key Left; key Left; key Left; key Up; wait 100; key Alt+C; wait 300; "
          "screenshot common-compare; key Alt+C; wait 300; screenshot common-edited; key Right; "
          "key Right; key Right; key Space; wait 300; key Up; wait 300; screenshot partial-edited; "
          "key Alt+C; wait 300; screenshot partial-compare; key Alt+C; wait 300; "
          "screenshot partial-back; key Alt+C; wait 300; key Esc; wait 300; "
          "screenshot common-after-partial; key Alt+C; wait 300; screenshot common-back; key Esc"),
      [&] {
        KeepCopyOriginal();
        modelState.TimbreCopied = 1;
      });
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  struct Case {
    const char* screen;
    bool partialPage;
    const char* value;  // structure 1 on the common page, pitch on the partial page
    bool compare;       // "Compare" is shown
  };
  const Case cases[] = {
      {"common-compare", false, "  3", true}, {"common-edited", false, "  4", false},
      {"partial-edited", true, " 37", false}, {"partial-compare", true, " 36", true},
      {"partial-back", true, " 37", false},   {"common-after-partial", false, "  3", true},
      {"common-back", false, "  4", false},
  };
  const int labelOff = LitBetweenTitles(r.screens.at("partial-edited"));
  for (const Case& c : cases) {
    const golden::Picture& p = r.screens.at(c.screen);
    const FieldPosition at = c.partialPage ? PartialFieldPositions[0] : CommonFieldPositions[0];
    EXPECT_EQ(ValueIn(p, at), c.value) << c.screen;
    if (c.partialPage)
      EXPECT_EQ(LitBetweenTitles(p) > labelOff, c.compare) << c.screen;
    else
      EXPECT_EQ(StatusTimbreIn(p), c.compare ? "Compare" : "Copied ") << c.screen;
  }
  EXPECT_EQ(r.timbre.timbre.common.structure12, 3);
  EXPECT_EQ(r.timbre.timbre.partial[0].wgPitchCoarse, 37);
}

}  // namespace

// The field cursor, the mouse hit test and the field loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "editing/editing_harness.h"
#include "editing/panels.h"
#include "monitor/input_monitor.h"

namespace {

// ---- The field cursor --------------------------------------------------------------------

struct Rect {
  // Both corners are inclusive, so a box from x1 to x2 is x2 - x1 + 1 pixels wide.
  int x1, y1, x2, y2;
};

// The pixels that differ between two screens, as their bounding box and count.
struct Diff {
  int count = 0;
  // The box starts inside out, so the first differing pixel replaces all four sides through min
  // and max. With a count of 0 it keeps these start values and describes no area.
  Rect box{1 << 30, 1 << 30, -1, -1};
};
// Both screens must have the same size, since the loop runs over the first one's length and reads
// the second at the same index. Pixels lie row by row: at width 640, index 1283 is x 3, y 2.
Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  Diff d;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    ++d.count;
    d.box = {std::min(d.box.x1, x), std::min(d.box.y1, y), std::max(d.box.x2, x),
             std::max(d.box.y2, y)};
  }
  return d;
}

TEST(FieldCursor, InvertsTheHeadingBandAndMovesWithoutATrace) {
  struct Case {
    const char* adapter;
    int16_t column, row, width;
  };
  const Case cases[] = {
      {"vga", 43, 11, 5}, {"herc", 43, 11, 5}, {"cga", 39, 10, 3}, {"ega", 72, 6, 5}};
  for (const Case& c : cases) {
    std::vector<uint8_t> page, placed, moved, hidden;
    int width = 0, cellHeight = 0, titleBar = 0, shift = 0;
    // Each flag starts as the opposite of what is expected later, so a run that never reaches its
    // assignment fails the test.
    bool shownAfterPlace = false, shownAfterHide = true;
    edtest::Run(c.adapter, "", [&] {
      edtest::StartGraphics();
      // A panel whose title bar (row - 2) carries the heading.
      DrawPanel(static_cast<int16_t>(c.column - 2), static_cast<int16_t>(c.row - 2),
                static_cast<int16_t>(c.column + 8), c.row, "HEADING   OTHER");
      width = pc::TheDisplay().width;
      // The metrics are copied out while graphics are up, because the expected band is worked out
      // only after the run has ended.
      cellHeight = toolkitState.CellHeight;
      titleBar = toolkitState.TitleBarHeight;
      shift = ScreenColumn(0);
      page = pc::TheDisplay().pixels;
      PlaceFieldCursor(c.column, c.row, c.width, 0);
      shownAfterPlace = editingState.CursorShown;
      placed = pc::TheDisplay().pixels;
      // Three columns to the right still overlaps the first band. Nothing hides the cursor in
      // between, so PlaceFieldCursor itself has to take the old inversion back.
      PlaceFieldCursor(static_cast<int16_t>(c.column + 3), c.row, c.width, 0);
      moved = pc::TheDisplay().pixels;
      HideFieldCursor(kFieldCursorWindow);
      shownAfterHide = editingState.CursorShown;
      hidden = pc::TheDisplay().pixels;
      HideFieldCursor(kFieldCursorWindow);  // already hidden: nothing happens
    });
    SCOPED_TRACE(std::string(c.adapter) + " column " + std::to_string(c.column) + " row " +
                 std::to_string(c.row));
    // The band begins one cell left of the column, so it is width + 1 cells wide. Column 43 with
    // width 5 and shift 0 gives x 336 to 383, six cells of 8 pixels. Vertically it leaves out the
    // first and last pixel line of the title bar.
    const int x1 = (c.column - 1 + shift) * 8, x2 = (c.column + c.width - 1 + shift) * 8 + 7;
    const int y1 = cellHeight * (c.row - 2) + 1, y2 = cellHeight * (c.row - 2) + titleBar - 2;
    const Diff first = Compare(page, placed, width);
    // The count equals the area of the box, and the four checks below pin the box itself. Together
    // they prove a solid rectangle with no pixel left out and none changed elsewhere.
    EXPECT_EQ(first.count, (x2 - x1 + 1) * (y2 - y1 + 1)) << "every pixel of the band inverted";
    EXPECT_EQ(first.box.x1, x1);
    EXPECT_EQ(first.box.x2, x2);
    EXPECT_EQ(first.box.y1, y1);
    EXPECT_EQ(first.box.y2, y2);
    // After the move only the new band differs from the page.
    const Diff second = Compare(page, moved, width);
    EXPECT_EQ(second.count, first.count);
    // Three columns are 24 pixels. The left edge matters as much as the count: at width 5, two
    // inversions laid over each other would cancel in the three shared cells and leave three on
    // each side, again six cells, but starting at the old x1.
    EXPECT_EQ(second.box.x1, x1 + 24);
    EXPECT_EQ(second.box.y1, y1);
    EXPECT_TRUE(shownAfterPlace);
    EXPECT_FALSE(shownAfterHide);
    EXPECT_EQ(Compare(page, hidden, width).count, 0);
  }
}

TEST(FieldCursor, BlinkTogglesAfterMoreThan150Calls) {
  std::vector<bool> shown;
  std::vector<int> changed;
  uint64_t elapsed = 0;
  edtest::Run("vga", "", [&] {
    edtest::StartGraphics();
    PlaceFieldCursor(43, 11, 5, 0);
    // The reference screen has the cursor shown, so a difference of 0 below means visible and any
    // other count means hidden.
    const std::vector<uint8_t> on = pc::TheDisplay().pixels;
    const uint64_t start = pc::Micros();
    for (int i = 1; i <= 453; ++i) {
      BlinkFieldCursor(kFieldCursorWindow);
      // Call 150 is the last of the first phase and 151 the first toggle. The next toggles fall on
      // 302 and 453, which shows that the count starts again from zero after each one.
      if (i == 150 || i == 151 || i == 302 || i == 453) {
        shown.push_back(editingState.CursorShown);
        changed.push_back(Compare(on, pc::TheDisplay().pixels, pc::TheDisplay().width).count);
      }
    }
    elapsed = pc::Micros() - start;
  });
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(changed[0], 0);
  EXPECT_GT(changed[1], 0);
  EXPECT_EQ(changed[2], 0);
  // The second hidden phase differs from the reference by as many pixels as the first, so repeated
  // toggling leaves nothing behind.
  EXPECT_EQ(changed[3], changed[1]);
  EXPECT_GE(elapsed, 453u * 1000u) << "each call waits 1 ms";
}

// ---- The mouse hit test --------------------------------------------------------------------

TEST(HitTest, ThreeCellsOnTheRowAboveTheValueAndTheLaterFieldWins) {
  // Fields 1 and 2 overlap in column 42 on row 6.
  const FieldPosition cells[] = {{40, 14}, {40, 6}, {42, 6}, {60, 6}};
  const FieldLayout layout{.Cells = cells};
  struct Case {
    int16_t column, row;
    int16_t expectField;  // -1: no hit
  };
  // A field is hit from its column to its column + 2, on the mouse row one less than its own.
  // Field 1 at column 40, row 6 takes columns 40 to 42 on mouse row 5, but column 42 goes to field
  // 2, which starts there.
  const Case cases[] = {
      {40, 5, 1},  {41, 5, 1},  {42, 5, 2},  {43, 5, 2},  {44, 5, 2},  {45, 5, -1},
      {39, 5, -1}, {40, 6, -1}, {40, 4, -1}, {40, 13, 0}, {42, 13, 0}, {43, 13, -1},
      {60, 5, 3},  {62, 5, 3},  {63, 5, -1}, {59, 5, -1},
  };
  for (const Case& c : cases) {
    editingState = EditingState{};
    // 7 is no index into the four cells, so a miss that leaves the field alone can be told from a
    // hit on field 0.
    editingState.CurrentField = 7;
    editingState.ClickColumn = c.column;
    editingState.ClickRow = c.row;
    HitTestFields(layout);
    SCOPED_TRACE("click at column " + std::to_string(c.column) + ", mouse row " +
                 std::to_string(c.row));
    EXPECT_EQ(editingState.CurrentField, c.expectField == -1 ? 7 : c.expectField);
    EXPECT_EQ(editingState.DragMode, c.expectField != -1);
  }
}

TEST(HitTest, ColumnsOnOneRow) {
  const uint8_t columns[] = {43, 50, 57, 65, 73};
  const FieldLayout layout{.Columns = columns, .FixedRow = 11};
  editingState = EditingState{};
  // 66 lies within 65 to 67, the three cells of the field with index 3.
  editingState.ClickColumn = 66;
  editingState.ClickRow = 10;
  HitTestFields(layout);
  EXPECT_EQ(editingState.CurrentField, 3);
  // Column 75 would be the last cell of field 4, so only the wrong row makes this a miss, and the
  // 3 from the first click has to stay.
  editingState.ClickColumn = 75;
  editingState.ClickRow = 11;  // the value's own row is below the band the mouse row names
  HitTestFields(layout);
  EXPECT_EQ(editingState.CurrentField, 3);
  EXPECT_EQ(layout.Count(), 5);
  EXPECT_EQ(layout.Column(4), 73);
  EXPECT_EQ(layout.Row(4), 11);
  EXPECT_EQ(layout.Column(5), 0);  // not a field
}

// ---- The field loop -----------------------------------------------------------------------------

// A small editor on three system bytes: reverb time, reverb level, volume.
std::vector<int16_t> drawn;
// Taken at the first AfterInput call and compared with the screen once the loop has returned, to
// find a cursor left on the page.
std::vector<uint8_t> screenBeforeCursor;
int inputPasses = 0;
// A test sets this before it calls RunTestEditor, which does not reset it. AfterInput counts it
// down to 0, so the next test starts without requests.
int newPassesAsked = 0;

const uint8_t kColumns[] = {50, 57, 73};
// One entry for each column above, in the same order. The second number is the value's offset in
// the system area: 2, 3 and 22, the bytes RunTestEditor fills and reads back.
const FieldStep kSteps[] = {{2, 2}, {2, 3}, {5, 22}};

void ShowTestPage() {
  panelState.ShadowsOn = false;
  DrawDoublePanel(40, 9, 77, 11, "   TIME    LEVEL           VOLUME", "TEST");
}
// Only the field number is kept and nothing is painted, so the values cannot upset the screen
// comparison at the end of the run.
void RecordValue(int16_t field) {
  drawn.push_back(field);
}
// Returning true asks the loop for another pass even though no value was stepped.
bool AfterInput() {
  if (++inputPasses == 1) screenBeforeCursor = pc::TheDisplay().pixels;
  if (newPassesAsked > 0) {
    --newPassesAsked;
    return true;
  }
  return false;
}

FieldEditor TestEditor() {
  FieldEditor ed;
  ed.Layout = FieldLayout{.Columns = kColumns, .FixedRow = 11};
  ed.Prompt = "TEST EDIT : <Esc>";
  ed.EntryField = 0;
  ed.FirstField = 0;
  ed.LastField = 2;
  ed.ExclusiveArea = 0x10;
  ed.RedrawAllOnEntry = true;
  ed.ShowPage = ShowTestPage;
  ed.DrawValue = RecordValue;
  ed.AfterInput = AfterInput;
  ed.Steps = kSteps;
  return ed;
}

struct LoopRun {
  edtest::Outcome outcome;
  EditingState after;
  uint8_t time = 0, level = 0, volume = 0;
  bool screenRestored = false;
};

// The loop returns only when an exit is requested, so every script has to end with Esc. The
// results are copied out inside the run and checked by the tests afterwards.
LoopRun RunTestEditor(const std::string& script, bool withMouse) {
  drawn.clear();
  screenBeforeCursor.clear();
  inputPasses = 0;
  LoopRun r;
  r.outcome = edtest::Run("vga", script,
                          [&] {
                            edtest::StartGraphics();
                            edtest::StartCard();
                            if (withMouse) MouseDetect();
                            modelState.image.systemArea[2] = 3;
                            modelState.image.systemArea[3] = 6;
                            modelState.image.systemArea[22] = 50;
                            editingState.KeysEnabled = true;
                            RunFieldLoop(TestEditor());
                            r.after = editingState;
                            r.time = modelState.image.systemArea[2];
                            r.level = modelState.image.systemArea[3];
                            r.volume = modelState.image.systemArea[22];
                            r.screenRestored = screenBeforeCursor == pc::TheDisplay().pixels;
                            edtest::DrainCard();
                          },
                          {"--module", "sim"});
  return r;
}

// Left wraps from field 0 to 2, where Up takes the volume from 50 to 51. Right wraps to 0 and
// Right again reaches 1, where PgUp steps by 10 but the level stops at 7. The second PgUp changes
// nothing, yet it is redrawn and sent again, hence the repeated data set.
TEST(FieldLoop, KeysMoveTheCursorStepsAreSentAndOnlyTheSteppedValueIsRedrawn) {
  const LoopRun r = RunTestEditor(
      "wait 100\nkey Left\nwait 100\nkey Up\nwait 100\nkey Right\nwait 100\nkey Right\n"
      "wait 100\nkey PgUp\nwait 100\nkey PgUp\nwait 100\nkey Esc\n",
      false);
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  // Entry draws every field and returns to the first; each step redraws its field.
  EXPECT_EQ(drawn, (std::vector<int16_t>{0, 1, 2, 2, 1, 1}));
  EXPECT_EQ(r.volume, 51);
  EXPECT_EQ(r.level, 7);
  EXPECT_EQ(r.time, 3);
  EXPECT_EQ(r.outcome.MidiOut(),
            (std::vector<std::string>{edtest::Dt1Text(0x10, 22, 51), edtest::Dt1Text(0x10, 3, 7),
                                      edtest::Dt1Text(0x10, 3, 7)}));
  EXPECT_EQ(r.after.CurrentField, 1);
  EXPECT_EQ(r.after.PendingStep, 0);
  EXPECT_TRUE(r.after.ExitRequest);
  EXPECT_FALSE(r.after.CursorShown);
  EXPECT_TRUE(r.screenRestored) << "no inverted heading stays on the page";
  EXPECT_EQ(messageLineState.MessageHotKeys[0].Letter, 'c');
}

TEST(FieldLoop, AClickOnAValueSelectsItsFieldAndStartsADrag) {
  // The left button held on the third cell of VOLUME (column 75, mouse row 10),
  // after the mouse reset that follows the card's detection.
  const LoopRun r = RunTestEditor(
      "wait 150\nmouse 603 145\ndown left\nwait 100\nkey Up\nwait 100\nkey Esc\n", true);
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  EXPECT_TRUE(r.after.DragMode);
  EXPECT_FALSE(r.after.MouseClick);
  // The loop enters on field 0, so without the click Up would have stepped the reverb time
  // instead.
  EXPECT_EQ(r.volume, 51);
  EXPECT_EQ(r.outcome.MidiOut(), (std::vector<std::string>{edtest::Dt1Text(0x10, 22, 51)}));
}

TEST(FieldLoop, AnEditorCanAskForANewPassWithoutAStep) {
  newPassesAsked = 2;
  const LoopRun r = RunTestEditor("wait 100\nkey Esc\n", false);
  ASSERT_EQ(r.outcome.code, 0) << r.outcome.LogText();
  // After the three draws on entry, each of the two requested passes redraws the current field 0,
  // and nothing is sent for them.
  EXPECT_EQ(drawn, (std::vector<int16_t>{0, 1, 2, 0, 0}));
  EXPECT_TRUE(r.outcome.MidiOut().empty());
  EXPECT_TRUE(r.screenRestored);
}

// The PC's clock and the cursor's state at each pass, just before its blink.
std::vector<std::pair<uint64_t, bool>> blinkPasses;
bool RecordBlinkPass() {
  blinkPasses.emplace_back(pc::Micros(), editingState.CursorShown);
  return false;
}

TEST(FieldLoop, TheCursorTogglesEvery151MsOfThePcsClock) {
  blinkPasses.clear();
  FieldEditor ed = TestEditor();
  ed.BeforeBlink = RecordBlinkPass;
  const edtest::Outcome outcome = edtest::Run("vga", "wait 2000\nkey Esc\n", [&] {
    edtest::StartGraphics();
    editingState.KeysEnabled = true;
    RunFieldLoop(ed);
  });
  ASSERT_EQ(outcome.code, 0) << outcome.LogText();
  // Each entry is the index of the first pass that found the cursor in a new state.
  std::vector<size_t> toggles;
  for (size_t i = 1; i < blinkPasses.size(); ++i)
    if (blinkPasses[i].second != blinkPasses[i - 1].second) toggles.push_back(i);
  // Without this minimum the loop below could run over no intervals at all and still pass. Two
  // seconds hold about 13 phases of 151 ms.
  ASSERT_GE(toggles.size(), 5u) << blinkPasses.size() << " passes in two seconds";
  for (size_t k = 1; k < toggles.size(); ++k) {
    SCOPED_TRACE("toggle " + std::to_string(k));
    // A phase is 151 ms of the PC's clock: the passes of 1 ms and a little
    // (the input monitor's polls) that fit in it, never the idle
    // millisecond of the key poll on top.
    const size_t passes = toggles[k] - toggles[k - 1];
    // Passes of exactly 1 ms would give 151. Longer ones give fewer: 145 passes in 151 ms are
    // about 1.04 ms each.
    EXPECT_TRUE(passes >= 145u && passes <= 151u) << passes;
    const uint64_t micros = blinkPasses[toggles[k]].first - blinkPasses[toggles[k - 1]].first;
    EXPECT_GE(micros, 150'000u);
    EXPECT_LT(micros, 153'000u);
  }
}

TEST(FieldLoop, WithoutKeysEnabledTheKeysStayInTheBuffer) {
  bool keyLeft = false;
  // The start value differs from the expected 0, so the check fails if the run never gets as far
  // as reading the step.
  int16_t pending = -99;
  edtest::Run("vga", "wait 50\nkey Up\n", [&] {
    edtest::StartGraphics();
    editingState.KeysEnabled = false;
    // The key arrives after 50 ms, which leaves the monitor about 250 ms of polling in which it
    // could have taken it.
    const uint64_t until = pc::Micros() + 300000;
    while (pc::Micros() < until) {
      MidiInputMonitor();
      pc::Delay(1);  // a key that waits lets no time pass
    }
    keyLeft = pc::KeyPressed();
    pending = editingState.PendingStep;
  });
  EXPECT_TRUE(keyLeft);
  EXPECT_EQ(pending, 0);
}

}  // namespace

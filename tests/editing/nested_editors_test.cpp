// An editor run from inside another's step, as the part editor runs the
// reserve editor: each keeps its own field range and its own cursor.
#include <gtest/gtest.h>

#include <algorithm>

#include "editing/editing_harness.h"
#include "editing/panels.h"

namespace {

// Both editors' fields stand under the headings of one panel; the outer
// editor has three fields, the inner one two, at other columns.
const uint8_t kOuterColumns[] = {50, 57, 73};
const uint8_t kInnerColumns[] = {43, 65};
const FieldStep kOuterSteps[] = {{0, 0}, {2, 3}, {5, 22}};
constexpr int16_t kRow = 11;

std::vector<uint8_t> page;              // the panel before any cursor
std::vector<uint8_t> innerEntryScreen;  // the screen at the inner editor's first blink
int16_t innerFieldAtExit = -1;

void ShowPage() {
  panelState.ShadowsOn = false;
  DrawDoublePanel(40, 9, 77, kRow, "ONE  TIME    LEVEL TWO       VOLUME", "TEST");
  page = pc::TheDisplay().pixels;
}

bool RecordInnerEntry() {
  if (innerEntryScreen.empty()) innerEntryScreen = pc::TheDisplay().pixels;
  return false;
}

// Left as the reserve editor leaves: its Esc used up, no cursor shown.
void LeaveInner() {
  innerFieldAtExit = editingState.CurrentField;
  editingState.ExitRequest = false;
  editingState.ShownField = kNoFieldShown;
}

// An editor of the fields at `columns` on the panel's value row.
FieldEditor EditorOn(std::span<const uint8_t> columns, std::string_view prompt) {
  FieldEditor ed;
  ed.Layout = FieldLayout{.Columns = columns, .FixedRow = kRow};
  ed.Prompt = prompt;
  ed.LastField = static_cast<int16_t>(columns.size() - 1);
  return ed;
}

void RunInner() {
  FieldEditor inner = EditorOn(kInnerColumns, "INNER : <Esc>");
  inner.CursorWidth = 3;
  inner.BeforeBlink = RecordInnerEntry;
  inner.Leave = LeaveInner;
  RunFieldLoop(inner);
}

// Field 0 runs the inner editor; the others step their system byte.
void OuterStep(int16_t field) {
  if (field != 0) return StepParameter(kOuterSteps[field].Kind, kOuterSteps[field].Index);
  RunInner();
  editingState.CurrentField = 0;
}

TEST(NestedEditors, EachKeepsItsRangeAndPlacesItsOwnCursor) {
  page.clear();
  innerEntryScreen.clear();
  innerFieldAtExit = -1;
  int width = 0, shift = 0, bandTop = 0, bandBottom = 0;
  uint8_t volume = 0, time = 0;
  // Up on field 0 opens the inner editor, whose Right moves to its last field
  // and whose Esc returns; then Left in the outer editor wraps to the outer's
  // last field, whose Up steps the volume.
  const edtest::Outcome outcome = edtest::Run(
      "vga",
      "wait 100\nkey Up\nwait 100\nkey Right\nwait 100\nkey Esc\nwait 100\nkey Left\n"
      "wait 100\nkey Up\nwait 100\nkey Esc\n",
      [&] {
        edtest::StartGraphics();
        edtest::StartCard();
        width = pc::TheDisplay().width;
        shift = ScreenColumn(0);
        bandTop = toolkitState.CellHeight * (kRow - 2) + 1;
        bandBottom = toolkitState.CellHeight * (kRow - 2) + toolkitState.TitleBarHeight - 2;
        modelState.image.systemArea[2] = 3;
        modelState.image.systemArea[22] = 50;
        editingState.KeysEnabled = true;
        FieldEditor outer = EditorOn(kOuterColumns, "OUTER : <Esc>");
        outer.ExclusiveArea = 0x10;
        outer.ShowPage = ShowPage;
        outer.ApplyStep = OuterStep;
        RunFieldLoop(outer);
        volume = modelState.image.systemArea[22];
        time = modelState.image.systemArea[2];
        edtest::DrainCard();
      },
      {"--module", "sim"});
  ASSERT_EQ(outcome.code, 0) << outcome.LogText();
  EXPECT_EQ(innerFieldAtExit, 1) << "Right moved within the inner editor's two fields";
  EXPECT_EQ(volume, 51) << "Left from field 0 wrapped to the outer editor's last field again";
  EXPECT_EQ(time, 3);
  EXPECT_EQ(outcome.MidiOut(), (std::vector<std::string>{edtest::Dt1Text(0x10, 22, 51)}));

  // On entry the inner editor inverts the heading of its own first field,
  // although the outer cursor stood on a field of the same number.
  ASSERT_FALSE(innerEntryScreen.empty());
  int x1 = 1 << 30, x2 = -1, count = 0;
  for (int y = bandTop; y <= bandBottom; ++y)
    for (int x = 0; x < width; ++x)
      if (innerEntryScreen[y * width + x] != page[y * width + x]) {
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        ++count;
      }
  EXPECT_EQ(x1, (kInnerColumns[0] - 1 + shift) * 8);
  EXPECT_EQ(x2, (kInnerColumns[0] + 3 - 1 + shift) * 8 + 7);
  EXPECT_EQ(count, (x2 - x1 + 1) * (bandBottom - bandTop + 1)) << "the inner heading's band alone";
}

}  // namespace

// Ctrl+Z and Ctrl+Y in the system editors: each kind of change taken back
// and made again, with the messages the simulated module received, the
// image and the screen afterwards; a drag as one change; a beep when there
// is nothing to do; the set-up's history ending.
#include "editing/undo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/editing/system_editors_harness.h"

namespace {

using namespace sysedtest;

// A script once the system screen is up: keys 100 ms apart, "wait N" for a
// longer pause, then Esc.
std::string Script(const std::vector<std::string>& events) {
  std::string script = "wait " + std::to_string(kScreenUpMs - 100) + "\n";
  for (const std::string& event : events) {
    if (event.rfind("wait ", 0) == 0) {
      script += event + "\n";
    } else {
      script += "wait 100\nkey " + event + "\n";
    }
  }
  return script + "wait 100\nkey Esc\n";
}

size_t Beeps(const Outcome& run) {
  return run.Times("beep").size();
}

// Each change once, taken back, made again and taken back, and a fourth
// Ctrl+Z with nothing left, which beeps (two tones).
constexpr const char* kUndoRedoUndoNothing[] = {"Ctrl+Z", "Ctrl+Y", "Ctrl+Z", "Ctrl+Z"};

enum class Editor { Part, Master, Rhythm };

struct Case {
  const char* what;
  Editor editor;
  uint8_t part;  // the part editor's part
  std::function<void()> prepare;
  std::vector<std::string> keys;     // to the change
  std::vector<std::string> change;   // what the change sent
  std::vector<std::string> restore;  // what taking it back sends
  std::vector<Cell> cells;           // the screen after all
};

void RunCase(const Case& c) {
  std::vector<std::string> events = c.keys;
  events.insert(events.end(), std::begin(kUndoRedoUndoNothing), std::end(kUndoRedoUndoNothing));
  const std::string script = Script(events);
  SystemImage before{};
  const EditorRun r = RunEditor(
      "vga", script,
      [&] {
        before = modelState.image;
        switch (c.editor) {
          case Editor::Part:
            modelState.CurrentPart = c.part;
            EditPart(c.part);
            break;
          case Editor::Master:
            EditMaster();
            break;
          case Editor::Rhythm:
            modelState.CurrentPart = kPartCount;
            EditRhythm();
            break;
        }
      },
      c.prepare, c.cells);
  SCOPED_TRACE(std::string(c.what) + ", script\n" + script);
  ASSERT_EQ(r.run.code, 0) << r.run.LogText();
  std::vector<std::string> expected = c.change;
  expected.insert(expected.end(), c.restore.begin(), c.restore.end());
  expected.insert(expected.end(), c.change.begin(), c.change.end());
  expected.insert(expected.end(), c.restore.begin(), c.restore.end());
  EXPECT_EQ(Sent(r.run), expected);
  EXPECT_EQ(Beeps(r.run), 2u) << "one beep for the Ctrl+Z with nothing left";
  // Everything as it was: compared through the set-up's bytes.
  EXPECT_EQ(std::memcmp(&r.image, &before, offsetof(SystemImage, bankFileName)), 0);
  for (size_t i = 0; i < c.cells.size(); ++i)
    EXPECT_EQ(r.texts[i], c.cells[i].text) << "cell " << c.cells[i].column << "," << c.cells[i].row;
}

TEST(Undo, EveryKindOfChangeInTheSystemEditorsIsTakenBackAndMadeAgain) {
  // The built-in set-up: part 1 on channel 2 (01h) playing program 68 (44h)
  // at level 80, reserves 3 10 6 4 3 0 0 0 6, master volume 100.
  const Case cases[] = {
      {"part level",
       Editor::Part,
       1,
       nullptr,
       {"Right", "Right", "Right", "Up"},
       {Dt1Text(0x03, 8, 81)},
       {Dt1Text(0x03, 8, 80)},
       {{65, 6, 3, " 80"}, {30, 3, 3, " 80"}}},
      {"part pan, PgDn as one step",
       Editor::Part,
       3,
       [] { modelState.image.partSetup[2].panpot = 12; },
       {"Right", "Right", "Right", "Right", "PgDn"},
       {Dt1Text(0x03, 32 + 9, 2)},
       {Dt1Text(0x03, 32 + 9, 12)},
       {{72, 6, 3, " 12"}}},
      {"program change: the part takes the patch again",
       Editor::Part,
       1,
       nullptr,
       {"Up"},
       {HexText({0xC1, 0x45})},
       {HexText({0xC1, 0x44})},
       {{40, 6, 3, " 69"}, {19, 3, 3, " 69"}}},
      {"channel",
       Editor::Part,
       2,
       [] { modelState.image.systemArea.midiChannel[1] = 5; },
       {"Right", "Up"},
       {Dt1Text(0x10, 14, 6)},
       {Dt1Text(0x10, 14, 5)},
       {}},
      {"a patch byte goes to the part and to the patch memory",
       Editor::Part,
       1,
       [] {
         modelState.image.partProgram[0] = 10;
         modelState.image.patchMemory[10].keyShift = 24;
         modelState.image.partSetup[0].patch = modelState.image.patchMemory[10];
       },
       {"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Up"},
       {Dt1Text(0x03, 2, 25), Dt1Text(0x05, 8 * 10 + 2, 25)},
       {Dt1Text(0x03, 2, 24), Dt1Text(0x05, 8 * 10 + 2, 24)},
       {}},
      {"a reserve exchange in the nested reserve editor is one change",
       Editor::Part,
       1,
       nullptr,
       {"Right", "Right", "Up", "Right", "Space", "wait 1200"},
       {Dt1Text(0x10, 4, miditest::Bytes{4, 9, 6, 4, 3, 0, 0, 0, 6})},
       {Dt1Text(0x10, 4, miditest::Bytes{3, 10, 6, 4, 3, 0, 0, 0, 6})},
       {{57, 6, 3, "  3"}}},
      {"master volume",
       Editor::Master,
       0,
       nullptr,
       {"Down"},
       {Dt1Text(0x10, 22, 99)},
       {Dt1Text(0x10, 22, 100)},
       {}},
      {"reverb mode",
       Editor::Master,
       0,
       nullptr,
       {"Right", "Up"},
       {Dt1Text(0x10, 1, 1)},
       {Dt1Text(0x10, 1, 0)},
       {}},
      {"rhythm part level",
       Editor::Rhythm,
       0,
       [] { modelState.image.partSetup[8].outputLevel = 70; },
       {"Right", "Right", "Up"},
       {Dt1Text(0x03, 128 + 8, 71)},
       {Dt1Text(0x03, 128 + 8, 70)},
       {}},
      {"a rhythm key's level, undone after moving to another key",
       Editor::Rhythm,
       0,
       [] {
         editingState.CurrentRhythmKey = 30;
         modelState.image.rhythmSetup[30 - 24].outputLevel = 50;
       },
       {"Right", "Right", "Right", "Right", "Right", "Up", "Left", "Left", "Up", "Up"},
       {Dt1Text(0x03, 144 + 4 * 6 + 1, 51)},
       {Dt1Text(0x03, 144 + 4 * 6 + 1, 50)},
       {{39, 14, 3, " 30"}}},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(Undo, CtrlZInTheReserveEditorTakesBackItsFirstChangeAndLeaves) {
  // RESERVE of part 1 up (3 to 4) opens the reserve editor; Ctrl+Z there
  // puts 3 back and leaves without sending. Nothing was changed, so the
  // part editor's Ctrl+Z beeps; Ctrl+Y in the reserve editor beeps too.
  const EditorRun r =
      RunEditor("vga", Script({"Right", "Right", "Up", "Ctrl+Y", "Ctrl+Z", "wait 1200", "Ctrl+Z"}),
                [] {
                  modelState.CurrentPart = 1;
                  EditPart(1);
                },
                nullptr, {{57, 6, 3, "  3"}});
  ASSERT_EQ(r.run.code, 0) << r.run.LogText();
  EXPECT_TRUE(Sent(r.run).empty());
  EXPECT_EQ(Beeps(r.run), 4u);
  EXPECT_EQ(r.image.systemArea.partialReserve[0], 3);
  EXPECT_EQ(r.texts[0], "  3");
  EXPECT_EQ(r.after.CurrentField, 2) << "back on RESERVE";
}

TEST(Undo, AMouseDragOnAFieldIsOneChange) {
  // Master VOLUME (column 73 of row 11): its click row is mouse row 10,
  // pixels 140..153 on VGA. The drag's two 70 ms intervals see the pointer
  // 5 and then 10 pixels lower: 100, 95, 85; one Ctrl+Z puts 100 back, the
  // next has nothing, Ctrl+Y makes the whole drag again.
  const std::string script =
      "wait 1000\nmouse 588 146\nwait 50\ndown left\nwait 20\nmouse 588 151\nwait 70\n"
      "mouse 588 156\nwait 100\nup\nwait 100\nkey Ctrl+Z\nwait 100\nkey Ctrl+Z\nwait 100\n"
      "key Ctrl+Y\nwait 100\nkey Esc\n";
  uint8_t volume = 0;
  const Outcome run = RunOnSystemScreen(
      "vga", script,
      [&] {
        EditMaster();
        volume = modelState.image.systemArea.masterVolume;
      },
      nullptr, true);
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(Sent(run), (std::vector<std::string>{Dt1Text(0x10, 22, 95), Dt1Text(0x10, 22, 85),
                                                 Dt1Text(0x10, 22, 100), Dt1Text(0x10, 22, 85)}));
  EXPECT_EQ(Beeps(run), 2u);
  EXPECT_EQ(volume, 85);
}

// A drag that ends where it began changed nothing: no change is kept, and
// Ctrl+Z has nothing to take back. VOLUME 100: 5 pixels down (95), and after
// the pointer was put back on the click, 5 pixels up (100).
TEST(Undo, ADragBackToItsStartIsNoChange) {
  const std::string script =
      "wait 1000\nmouse 588 146\nwait 50\ndown left\nwait 20\nmouse 588 151\nwait 70\n"
      "mouse 588 141\nwait 100\nup\nwait 300\nkey Ctrl+Z\nwait 300\nkey Esc\n";
  uint8_t volume = 0;
  const Outcome run = RunOnSystemScreen(
      "vga", script,
      [&] {
        EditMaster();
        volume = modelState.image.systemArea.masterVolume;
      },
      nullptr, true);
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(Sent(run), (std::vector<std::string>{Dt1Text(0x10, 22, 95), Dt1Text(0x10, 22, 100)}));
  EXPECT_EQ(Beeps(run), 2u) << "Ctrl+Z has nothing to take back";
  EXPECT_EQ(volume, 100);
}

// An undo sends to the area of the change it takes back, and the editor's
// own area (ExclusiveArea, system area 10h in the master editor) is set again
// afterwards: part 1's level (area 03h) changed in the part editor and taken
// back in the master editor.
TEST(Undo, AnUndoLeavesTheEditorsOwnArea) {
  uint8_t area = 0;
  const Outcome run = RunOnSystemScreen(
      "vga", Script({"Right", "Right", "Right", "Up", "Esc", "wait 300", "Ctrl+Z", "wait 300"}),
      [&] {
        EditPart(1);
        editingState.ExitRequest = false;  // as the SYSTEM menu leaves it
        EditMaster();
        area = exclusiveState.ExclusiveArea;
      });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(Sent(run), (std::vector<std::string>{Dt1Text(0x03, 8, 81), Dt1Text(0x03, 8, 80)}));
  EXPECT_EQ(area, 0x10) << "the master editor's area as it is left";
}

TEST(Undo, ANewChangeDropsWhatCouldBeMadeAgainAndTheHistoryKeepsItsDepth) {
  // Level 80: Up, Ctrl+Z, then Down makes 79 and Ctrl+Y has nothing to
  // make again; Ctrl+Z takes back the 79, and the Up that was dropped is
  // gone too: the next Ctrl+Z has nothing left.
  const Outcome run = RunOnSystemScreen(
      "vga",
      Script({"Right", "Right", "Right", "Up", "Ctrl+Z", "Down", "Ctrl+Y", "Ctrl+Z", "Ctrl+Z"}),
      [] { EditPart(1); });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(Sent(run), (std::vector<std::string>{Dt1Text(0x03, 8, 81), Dt1Text(0x03, 8, 80),
                                                 Dt1Text(0x03, 8, 79), Dt1Text(0x03, 8, 80)}));
  EXPECT_EQ(Beeps(run), 4u) << "Ctrl+Y and the last Ctrl+Z: a beep each";

  // More changes than the ring holds: the newest kUndoDepth stay.
  ClearHistory(UndoHistory::SetUp);
  uint8_t& level = modelState.image.partSetup[0][8];
  level = 0;
  for (int i = 0; i < kUndoDepth + 10; ++i) {
    const uint8_t before = level;
    level = static_cast<uint8_t>((i + 1) % 100);
    NoteSetUpByte(MemoryAddress(ImageArea::PartSetup, 1, 8), before);
  }
  EXPECT_EQ(UndoCount(UndoHistory::SetUp), kUndoDepth);
  EXPECT_GE(kUndoDepth, 256);
  ClearHistory(UndoHistory::SetUp);
  EXPECT_EQ(UndoCount(UndoHistory::SetUp), 0);
}

}  // namespace

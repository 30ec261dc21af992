// The master editor and the rhythm editor: what each key sends to the module,
// what the image and the screen show afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "tests/editing/system_editors_harness.h"

namespace {

using namespace sysedtest;

struct EditorCase {
  const char* what;
  std::function<void()> prepare;
  std::string script;
  std::vector<std::string> sent;
  std::vector<Cell> cells;  // texts on the screen after the editor returned
};

EditorRun RunCase(void (*editor)(), const EditorCase& c) {
  return RunEditor("vga", c.script, editor, c.prepare, c.cells);
}

void Expect(const EditorRun& r, const EditorCase& c) {
  SCOPED_TRACE(std::string(c.what) + ", script\n" + c.script);
  ExpectEditorRun(r, c.sent, c.cells);
}

SystemArea& Sys() {
  return modelState.image.systemArea;
}

// ---- The master editor --------------------------------------------------------------------

TEST(MasterEditor, OpensOnVolumeAndSendsEachStepToTheSystemArea) {
  const EditorCase cases[] = {
      {"opens on VOLUME",
       [] { Sys().masterVolume = 50; },
       Keys({"Up"}),
       {Dt1Text(0x10, 22, 51)},
       {{73, 11, 3, " 51"}}},
      {"Right from VOLUME goes to MODE",
       nullptr,
       Keys({"Right", "Up"}),
       {Dt1Text(0x10, 1, 1)},
       {{43, 11, 5, "Hall "}}},
      {"Home and End stay on VOLUME",
       nullptr,
       Keys({"Home", "End", "Down"}),
       {Dt1Text(0x10, 22, 99)},
       {{73, 11, 3, " 99"}}},
      {"reverb mode 3 stays at Delay and is sent again",
       [] { Sys().reverbMode = 3; },
       Keys({"Right", "Up"}),
       {Dt1Text(0x10, 1, 3)},
       {{43, 11, 5, "Delay"}}},
      {"TUNE PgUp and PgDn past 0",
       [] { Sys().masterTune = 5; },
       Keys({"Left", "PgUp", "PgDn", "PgDn"}),
       {Dt1Text(0x10, 0, 15), Dt1Text(0x10, 0, 5), Dt1Text(0x10, 0, 0)},
       {{65, 11, 6, "427. 4"}}},
      {"TIME and LEVEL at their top of 7",
       nullptr,
       Keys({"Left", "Left", "Left", "PgUp", "Right", "PgUp"}),
       {Dt1Text(0x10, 2, 7), Dt1Text(0x10, 3, 7)},
       {{50, 11, 3, "  7"}, {57, 11, 3, "  7"}}},
  };
  for (const EditorCase& c : cases) Expect(RunCase(EditMaster, c), c);
}

TEST(MasterEditor, ShowsAllFiveValuesOnTheMasterPage) {
  const EditorCase c = {"the built-in set-up",
                        nullptr,
                        Keys({}),
                        {},
                        {{43, 11, 5, "Room "},
                         {50, 11, 3, "  5"},
                         {57, 11, 3, "  3"},
                         {65, 11, 6, "440. 0"},
                         {73, 11, 3, "100"}}};
  Expect(RunCase(EditMaster, c), c);
}

// ---- The rhythm editor -----------------------------------------------------------------------

void OnKey(uint8_t key) {
  editingState.CurrentRhythmKey = key;
}
RhythmKey& Key(uint8_t key) {
  return modelState.image.rhythmSetup[key - 24];
}

TEST(RhythmEditor, EachFieldSendsItsByteAndShowsItsValue) {
  const EditorCase cases[] = {
      {"key 87 plus PgUp stays 87, nothing sent",
       [] { OnKey(87); },
       Keys({"Right", "Right", "Right", "PgUp"}),
       {},
       {{39, 14, 3, " 87"}}},
      {"key 24 minus PgDn stays 24",
       [] { OnKey(30); },
       Keys({"Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "PgDn"}),
       {},
       {{39, 14, 3, " 24"}, {46, 14, 11, " ** Off ** "}}},
      {"pan of key 36 to 7",
       [] {
         OnKey(36);
         Key(36).panpot = 6;
       },
       Keys({"Right", "Right", "Right", "Right", "Right", "Right", "Up"}),
       {Dt1Text(0x03, 194, 7)},
       {{66, 14, 3, "  7"}}},
      {"timbre of key 40 up to off",
       [] {
         OnKey(40);
         Key(40).timbre = 93;
       },
       Keys({"Right", "Right", "Right", "Right", "Up", "Up"}),
       {Dt1Text(0x03, 208, 94), Dt1Text(0x03, 208, 94)},
       {{46, 14, 11, " ** Off ** "}}},
      {"level and reverb of key 87",
       [] { OnKey(87); },
       Keys(
           {"Right", "Right", "Right", "Right", "Right", "PgDn", "Right", "Right", "Down", "Down"}),
       {Dt1Text(0x03, 397, 90), Dt1Text(0x03, 399, 0), Dt1Text(0x03, 399, 0)},
       {{60, 14, 3, " 90"}, {73, 14, 3, "OFF"}}},
      {"the rhythm part's level, also in the parts list",
       nullptr,
       Keys({"Right", "Right", "PgDn"}),
       {Dt1Text(0x03, 136, 70)},
       {{69, 6, 3, " 70"}, {30, 19, 3, " 70"}}},
      {"KEYSHIFT, FINE TUNE, BENDRANGE and ASSIGN",
       nullptr,
       Keys({"Left", "Up", "Left", "PgUp", "Left", "Down", "Left", "PgDn"}),
       {Dt1Text(0x03, 133, 1), Dt1Text(0x03, 132, 22), Dt1Text(0x03, 131, 49),
        Dt1Text(0x03, 130, 14)},
       {{71, 17, 6, "POLY 2"}, {61, 17, 3, " 22"}, {50, 17, 3, " -1"}, {40, 17, 3, "-10"}}},
  };
  for (const EditorCase& c : cases) Expect(RunCase(EditRhythm, c), c);
}

TEST(RhythmEditor, KeyTimbreNames) {
  struct Case {
    uint8_t timbre;
    std::string text;
  };
  const Case cases[] = {{10, "*Memory 11 "}, {64, " Bass Drum "}, {94, " ** Off ** "},
                        {0, "*Memory 1  "},  {63, "*Memory 64 "}, {93, " Opn HiHat2"},
                        {75, " Hand Clap "}};
  for (const Case& c : cases) {
    const EditorCase run = {"",
                            [&] {
                              NameMemorySlot(1, "Memory 1");
                              NameMemorySlot(11, "Memory 11");
                              NameMemorySlot(64, "Memory 64");
                              OnKey(50);
                              Key(50).timbre = c.timbre;
                            },
                            Keys({}),
                            {},
                            {{46, 14, 11, c.text}}};
    SCOPED_TRACE("timbre " + std::to_string(c.timbre));
    Expect(RunCase(EditRhythm, run), run);
  }
}

TEST(RhythmEditor, ChannelStepMovesTheCurrentChannelAndTheStatusPanel) {
  const EditorCase c = {
      "MIDI CH Up from 10", nullptr, Keys({"Up"}), {Dt1Text(0x10, 21, 10)}, {{42, 6, 4, " 11 "}}};
  const EditorRun r = RunCase(EditRhythm, c);
  Expect(r, c);
  EXPECT_EQ(r.channel, 10);
  EXPECT_EQ(r.thru, "Ch: 11");
}

TEST(RhythmEditor, KeepsItsKeyBetweenRunsAndRunsTheReserveEditor) {
  // Key 30 up to 31; the next run opens on 31. There RESERVE Up gives the
  // rhythm part 7, Space on part 1 gives it 2, and the cursor is back on
  // RESERVE.
  const std::string script =
      "wait 900\nwait 100\nkey Right\nwait 100\nkey Right\nwait 100\nkey Right\nwait 100\nkey "
      "Up\nwait "
      "100\nkey Esc\n"
      "wait 100\nkey Right\nwait 100\nkey Up\nwait 100\nkey Space\nwait 1200\nkey Esc\n";
  std::string key, reserve;
  int16_t field = -1;
  uint8_t openDuring = 0;
  const Outcome run = RunOnSystemScreen("vga", script, [&] {
    OnKey(30);
    EditRhythm();
    editingState.ExitRequest = false;  // as the SYSTEM menu clears it after an editor
    EditRhythm();
    key = TextAt(39, 14, 3);
    reserve = TextAt(55, 6, 3);
    field = editingState.CurrentField;
    openDuring = monitorState.PartEditorOpen;
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(key, " 31");
  EXPECT_EQ(reserve, "  7");
  EXPECT_EQ(field, 1);
  EXPECT_EQ(openDuring, 0);
  EXPECT_EQ(
      Sent(run),
      (std::vector<std::string>{Dt1Text(0x10, 4, miditest::Bytes{2, 10, 6, 4, 3, 0, 0, 0, 7})}));
}

}  // namespace

TEST(RhythmEditor, ADownwardDragOf100PixelsFromKey30Gives24) {
  // The KEY value's cell is column 39 of row 14: on VGA the click's mouse row
  // 13 is pixel rows 182..195. The pointer moves 100 pixels down within one
  // 70 ms interval of the drag.
  const std::string script =
      "wait 1000\nmouse 316 189\nwait 100\ndown left\nwait 30\nmouse 316 289\nwait 200\nup\nwait "
      "100\nkey Esc\n";
  std::string key;
  uint8_t current = 0;
  const Outcome run = RunOnSystemScreen(
      "vga", script,
      [&] {
        OnKey(30);
        EditRhythm();
        key = TextAt(39, 14, 3);
        current = editingState.CurrentRhythmKey;
      },
      nullptr, true);
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(current, 24);
  EXPECT_EQ(key, " 24");
  EXPECT_TRUE(Sent(run).empty());
}

// ---- From a key to the module ----------------------------------------------------------------

TEST(EditorLatency, AStepLeavesTheCardWithinOnePassOfItsKey) {
  // The data set is 11 bytes, 3.52 ms on the wire. The key waits at most one
  // field-loop pass (the blink's millisecond) before it is read; the step is
  // sent at once. So in the log's whole milliseconds the message has left by
  // 4 ms after the key, whatever the phase of the loop when the key came.
  for (int phase = 0; phase < 1000; phase += 100) {
    const Outcome run = RunOnSystemScreen("vga", "wait 1000\nkey Up\nwait 100\nkey Esc\n", [&] {
      for (int i = 0; i < phase / 10; ++i) MpuDataReady();  // 10 µs each
      EditMaster();
    });
    const std::vector<long> sentAt = run.Times("midi-out");
    ASSERT_FALSE(sentAt.empty()) << run.LogText();
    EXPECT_LE(sentAt.back() - 1000, 4) << "loop phase " << phase << " µs";
    EXPECT_GE(sentAt.back() - 1000, 3) << "loop phase " << phase << " µs";
  }
}

// The part editor and the partial reserve editor: what each key sends to the
// module, what the image and the screen show afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "tests/editing/system_editors_harness.h"

namespace {

using namespace sysedtest;

// One run of the part editor. The list of sent messages is the full one, in order, so a parameter
// held at its limit still has to list its repeat. Texts in cells include their padding blanks, and
// the third number of a cell is the length of its text. A null prepare starts from the built-in
// set-up.
struct StepCase {
  const char* what;
  uint8_t part;
  std::function<void()> prepare;
  std::string script;
  std::vector<std::string> sent;
  std::vector<Cell> cells;  // texts on the screen after the editor returned
  std::function<void(const SystemImage&)> check;
};

// The part is set as CurrentPart and also passed to EditPart, and the two have to agree. The cells
// name the places whose texts come back in the run's texts, in the same order.
EditorRun RunPartEditor(const std::string& adapter, uint8_t part, const std::string& script,
                        const std::function<void()>& prepare, const std::vector<Cell>& cells = {}) {
  return RunEditor(
      adapter, script,
      [&] {
        modelState.CurrentPart = part;
        EditPart(part);
      },
      prepare, cells);
}

// Program 10's patch and part 3 playing it, for the patch fields.
void Part3OnProgram10() {
  // Programs count from 0, so this one shows as 11 on the screen. The part holds its own copy of
  // the patch, and both have to be set for them to start out equal.
  modelState.image.partProgram[2] = 10;
  modelState.image.partSetup[2].patch = modelState.image.patchMemory[10];
}

// A patch field is sent twice, to the part (area 03h) and to the program it plays (area 05h). For
// the key shift of part 3 on program 10 the offsets are (3 - 1) x 16 + 2 = 22h and 10 x 8 + 2 =
// 52h. Level and pan belong to the part alone and go out once.
TEST(PartEditor, EachFieldSendsItsByteAndShowsItsValue) {
  // The cursor starts on PROGRAM. Right goes through CHANNEL, RESERVE, LEVEL, PAN and BANK; Left
  // wraps round to the far end, so two of them reach ASSIGN, three BENDRANGE, four FINE TUNE and
  // five KEYSHIFT. Up and Down step by 1, PgUp and PgDn by 10.
  const StepCase cases[] = {
      {"PgUp on program 125 gives 127 and sends 127 again",
       1,
       [] { modelState.image.partProgram[0] = 125; },
       Keys({"PgUp", "PgUp"}),
       {HexText({0xC1, 0x7F}), HexText({0xC1, 0x7F})},
       {{40, 6, 3, "128"}, {19, 3, 3, "128"}},
       [](const SystemImage& image) { EXPECT_EQ(image.partProgram[0], 127); }},
      {"a program change copies the patch and keeps level and pan",
       2,
       [] {
         // The part starts on program 5, so Up loads patch 6. The screen shows its bytes
         // converted: number 20 as 21, key shift 30 as 30 - 24 = 6, fine tune 60 as 60 - 50 = 10,
         // and assign 2 as POLY 3.
         modelState.image.partProgram[1] = 5;
         modelState.image.patchMemory[6] = {1, 20, 30, 60, 5, 2, 0, 0};
         modelState.image.partSetup[1].outputLevel = 77;
         modelState.image.partSetup[1].panpot = 3;
       },
       Keys({"Up"}),
       {HexText({0xC2, 0x06})},
       {{40, 6, 3, "  7"},
        {40, 14, 6, "B BANK"},
        {51, 14, 3, " 21"},
        {65, 14, 11, " Oboe      "},
        {39, 17, 3, "  6"},
        {47, 17, 3, " 10"},
        {55, 17, 3, "  5"},
        {64, 17, 6, "POLY 3"},
        {73, 17, 3, "OFF"},
        {65, 6, 3, " 77"},
        {72, 6, 3, "  3"},
        {6, 5, 11, " Oboe      "},
        {19, 5, 3, "  7"}},
       [](const SystemImage& image) {
         const PartSetup& part = image.partSetup[1];
         // The patch fills the first eight bytes of the part's set-up; level and pan come after
         // it, which is why a new program can leave them alone.
         for (int i = 0; i < 8; ++i)
           EXPECT_EQ(part[i], image.patchMemory[6][i]) << "patch byte " << i;
         EXPECT_EQ(part.outputLevel, 77);
         EXPECT_EQ(part.panpot, 3);
         EXPECT_EQ(image.partProgram[1], 6);
       }},
      {"Up on BANK at group I stays there",
       1,
       [] {
         // Group 2 is the highest, so Up is held at 2 and the byte is still sent to both areas.
         modelState.image.partProgram[0] = 0;
         modelState.image.patchMemory[0].timbreGroup = 2;
         modelState.image.partSetup[0].patch.timbreGroup = 2;
       },
       Keys({"Right", "Right", "Right", "Right", "Right", "Up"}),
       {Dt1Text(0x03, 0, 2), Dt1Text(0x05, 0, 2)},
       {{40, 14, 6, "I BANK"}},
       [](const SystemImage& image) { EXPECT_EQ(image.patchMemory[0].timbreGroup, 2); }},
      {"KEYSHIFT of part 3 on program 10",
       3,
       Part3OnProgram10,
       Keys({"Left", "Left", "Left", "Left", "Left", "Up"}),
       {Dt1Text(0x03, 0x22, 25), Dt1Text(0x05, 0x52, 25)},
       {{39, 17, 3, "  1"}},
       [](const SystemImage& image) {
         EXPECT_EQ(image.patchMemory[10].keyShift, 25);
         EXPECT_EQ(image.partSetup[2].patch.keyShift, 25);
       }},
      {"FINE TUNE PgDn at 0 stays and is sent again",
       3,
       [] {
         // Only the part's copy is put at the lower limit. 0 - 10 is held at 0, shown as 0 - 50 =
         // -50, and the program must take over the same 0.
         Part3OnProgram10();
         modelState.image.partSetup[2].patch.fineTune = 0;
       },
       Keys({"Left", "Left", "Left", "Left", "PgDn"}),
       {Dt1Text(0x03, 0x23, 0), Dt1Text(0x05, 0x53, 0)},
       {{47, 17, 3, "-50"}},
       [](const SystemImage& image) { EXPECT_EQ(image.patchMemory[10].fineTune, 0); }},
      {"KEYSHIFT steps from the part's byte, not the program's",
       3,
       [] {
         // Part and program now differ on purpose, 30 against the program's 24. The result 31 can
         // only come from the part's byte, as the program's would give 25, and it then overwrites
         // the program's value.
         Part3OnProgram10();
         modelState.image.partSetup[2].patch.keyShift = 30;
       },
       Keys({"Left", "Left", "Left", "Left", "Left", "Up"}),
       {Dt1Text(0x03, 0x22, 31), Dt1Text(0x05, 0x52, 31)},
       {{39, 17, 3, "  7"}},
       [](const SystemImage& image) { EXPECT_EQ(image.patchMemory[10].keyShift, 31); }},
      {"ASSIGN, BENDRANGE and NUMBER",
       3,
       Part3OnProgram10,
       Keys({"Left", "Left", "PgUp", "Left", "PgUp", "Home", "Left", "PgUp"}),
       {Dt1Text(0x03, 0x25, 3), Dt1Text(0x05, 0x55, 3), Dt1Text(0x03, 0x24, 22),
        Dt1Text(0x05, 0x54, 22), Dt1Text(0x03, 0x21, 20), Dt1Text(0x05, 0x51, 20)},
       {{64, 17, 6, "POLY 4"},
        {55, 17, 3, " 22"},
        {51, 14, 3, " 21"},
        {65, 14, 11, " Clavinet 2"},
        {6, 7, 11, " Clavinet 2"}},
       nullptr},
      {"CHANNEL from 16 to OFF",
       4,
       [] { modelState.image.systemArea.midiChannel[3] = 15; },
       Keys({"Right", "Up"}),
       {Dt1Text(0x10, 0x10, 16)},
       {{48, 6, 4, " OFF"}, {25, 9, 3, "OFF"}},
       nullptr},
      {"LEVEL on the part and in the parts list",
       1,
       nullptr,
       Keys({"Right", "Right", "Right", "PgDn"}),
       {Dt1Text(0x03, 0x08, 70)},
       {{65, 6, 3, " 70"}, {30, 3, 3, " 70"}},
       [](const SystemImage& image) { EXPECT_EQ(image.partSetup[0].outputLevel, 70); }},
      {"PAN Up at 14 stays",
       8,
       nullptr,
       Keys({"Right", "Right", "Right", "Right", "Up"}),
       {Dt1Text(0x03, 0x79, 14)},
       {{72, 6, 3, " 14"}},
       nullptr},
  };
  for (const StepCase& c : cases) {
    const EditorRun r = RunPartEditor("vga", c.part, c.script, c.prepare, c.cells);
    SCOPED_TRACE(std::string(c.what) + ", part " + std::to_string(c.part) + ", script\n" +
                 c.script);
    ExpectEditorRun(r, c.sent, c.cells);
    if (c.check) c.check(r.image);
    EXPECT_EQ(r.after.SkipPartFields, 0);
  }
}

// Channel bytes run from 0 to 15, and one step further, 16, means OFF. The step must also make 16
// the current channel and have the status panel redrawn before the editor returns, hence the
// cleared redraw flag. The adapters differ in screen layout.
TEST(PartEditor, ChannelOffShowsOnTheStatusPanelAndBecomesCurrent) {
  for (const std::string& adapter : {std::string("vga"), std::string("cga"), std::string("herc")}) {
    const EditorRun r = RunPartEditor(adapter, 4, Keys({"Right", "Up"}),
                                      [] { modelState.image.systemArea.midiChannel[3] = 15; });
    EXPECT_EQ(r.thru, "Ch:OFF") << adapter;
    EXPECT_EQ(r.channel, 16) << adapter;
    EXPECT_EQ(r.after.StatusRedrawDue, 0) << adapter;
  }
}

// The script is written out by hand because the MIDI message has to arrive between two keys, after
// the cursor has moved to RESERVE.
TEST(PartEditor, AProgramChangeFromOutsideRedrawsTheEditor) {
  // In full thru (F6) a program change on part 1's channel (2) reaches the
  // image; the editor draws the new program and keeps its cursor on RESERVE.
  const std::string script =
      "wait 1000\nkey F6\nwait 100\nkey Right\nwait 100\nkey Right\nwait 100\nmidi C1 05\n"
      "wait 100\nkey Esc\n";
  const EditorRun r = RunPartEditor("vga", 1, script, nullptr,
                                    {{40, 6, 3, "  6"},
                                     {40, 14, 6, "A BANK"},
                                     {51, 14, 3, "  6"},
                                     {65, 14, 11, " ElecPiano3"},
                                     {6, 3, 11, " ElecPiano3"},
                                     {19, 3, 3, "  6"}});
  // The one message expected is the incoming C1 05 itself; redrawing for a program set from
  // outside must not send a second program change.
  ExpectEditorRun(r, {HexText({0xC1, 0x05})},
                  {{40, 6, 3, "  6"},
                   {40, 14, 6, "A BANK"},
                   {51, 14, 3, "  6"},
                   {65, 14, 11, " ElecPiano3"},
                   {6, 3, 11, " ElecPiano3"},
                   {19, 3, 3, "  6"}});
  EXPECT_EQ(r.after.CurrentField, 2);
  // The editor has to clear this flag once it has drawn the new program.
  EXPECT_EQ(r.monitorAfter.PartProgramChanged, 0);
  EXPECT_EQ(r.image.partProgram[0], 5);
}

// ---- The partial reserve editor -----------------------------------------------------------

struct ReserveCase {
  const char* what;
  uint8_t part;
  std::string script;             // the RESERVE field is two to the right of PROGRAM
  std::vector<uint8_t> reserves;  // systemArea[4..12] afterwards
  bool sent;                      // the nine reserves went to the module
  std::vector<uint8_t> before{};  // systemArea[4..12] before; empty: the built-in ones
  // Counts beeps, not tones.
  size_t beeps = 0;
};

// Up or Down on RESERVE opens the editor with a change of one to the part being edited, and Space
// makes the opposite change on the part under the cursor. That cursor starts on part 1 whichever
// part was being edited: with part 6, Space at once changes part 1, and with part 2, one Left
// wraps round to the rhythm part. The built-in reserves add up to 32, so when Down on part 6 is
// held at 0, adding one to part 1 would make 33, and Space is refused.
TEST(ReserveEditor, MovesOnePartialBetweenTwoPartsAndSendsAllNine) {
  // The built-in reserves: 3 10 6 4 3 0 0 0 6.
  const ReserveCase cases[] = {
      {"Up on part 1, Space on part 2",
       1,
       Keys({"Right", "Right", "Up", "Right", "Space"}),
       {4, 9, 6, 4, 3, 0, 0, 0, 6},
       true},
      {"Down at 0 stays, Space adds one to part 1 (31 partials reserved before)",
       6,
       Keys({"Right", "Right", "Down", "Space"}),
       {4, 9, 6, 4, 3, 0, 0, 0, 6},
       true,
       {3, 9, 6, 4, 3, 0, 0, 0, 6}},
      // The module has 32 partials: an exchange held at a limit on one side
      // that would reserve 33 beeps and waits; Esc then leaves it all as it was.
      {"Down at 0 with all 32 reserved: Space on part 1 beeps",
       6,
       Keys({"Right", "Right", "Down", "Space", "Esc"}),
       {3, 10, 6, 4, 3, 0, 0, 0, 6},
       false,
       {},
       1},
      {"Up on part 1, Space on part 6 at 0 beeps, Space on part 2 gives",
       1,
       Keys({"Right", "Right", "Up", "Right", "Right", "Right", "Right", "Right", "Space", "Left",
             "Left", "Left", "Left", "Space"}),
       {4, 9, 6, 4, 3, 0, 0, 0, 6},
       true,
       {},
       1},
      {"Space on the part first changed undoes the change",
       1,
       Keys({"Right", "Right", "Up", "Space"}),
       {3, 10, 6, 4, 3, 0, 0, 0, 6},
       true},
      {"PgDn counts as one; Space on the rhythm part",
       2,
       Keys({"Right", "Right", "PgDn", "Left", "Space"}),
       {3, 9, 6, 4, 3, 0, 0, 0, 7},
       true},
      {"steps inside the editor do nothing; End moves by one",
       1,
       Keys({"Right", "Right", "Up", "Up", "PgUp", "End", "Space"}),
       {4, 9, 6, 4, 3, 0, 0, 0, 6},
       true},
      // Leaving before Space takes the first change back: the set-up is as
      // it was, and nothing was sent.
      {"Esc before Space takes the first change back",
       1,
       Keys({"Right", "Right", "Up", "Esc"}),
       {3, 10, 6, 4, 3, 0, 0, 0, 6},
       false},
      {"Esc after moving to another part, a partial fewer first",
       2,
       Keys({"Right", "Right", "Down", "Right", "Right", "Esc"}),
       {3, 10, 6, 4, 3, 0, 0, 0, 6},
       false},
  };
  for (const ReserveCase& c : cases) {
    const EditorRun r = RunPartEditor("vga", c.part, c.script, [&] {
      // With an empty list the loop does nothing and the built-in reserves stay in force.
      for (size_t i = 0; i < c.before.size(); ++i)
        modelState.image.systemArea.partialReserve[i] = c.before[i];
    });
    SCOPED_TRACE(std::string(c.what) + ", part " + std::to_string(c.part) + ", script\n" +
                 c.script);
    ASSERT_EQ(r.run.code, 0) << r.run.LogText();
    const uint8_t* reserves = r.image.systemArea.partialReserve;
    EXPECT_EQ(std::vector<uint8_t>(reserves, reserves + 9), c.reserves);
    std::vector<std::string> expected;
    // All nine bytes go in a single message from offset 4, even if only two changed, or none did
    // after an undo.
    if (c.sent) expected.push_back(Dt1Text(0x10, 4, miditest::Bytes(c.reserves)));
    EXPECT_EQ(Sent(r.run), expected);
    EXPECT_EQ(r.run.Times("beep").size(), 2 * c.beeps) << "a beep is two tones";
    // Steps ignored inside the reserve editor must not be left over for the part editor to apply.
    EXPECT_EQ(r.after.PendingStep, 0);
  }
}

TEST(ReserveEditor, ShowsTheNewValuesForASecondAndReturnsToReserve) {
  // Space at 1400 ms; the Esc at 1500 ms waits in the key buffer until the part
  // editor is back, a second after the Space.
  const std::string script =
      "wait 1000\nkey Right\nwait 100\nkey Right\nwait 100\nkey Up\nwait 100\nkey Right\n"
      "wait 100\nkey Space\nwait 100\nkey Esc\n";
  const EditorRun r = RunPartEditor("vga", 1, script, nullptr, {{57, 6, 3, "  4"}});
  ASSERT_EQ(r.run.code, 0) << r.run.LogText();
  // In microseconds: the Space at 1,400 ms plus one second. An earlier return would mean that the
  // waiting Esc cut the display short; the 20 ms up to the upper bound are for the part editor to
  // take that Esc.
  EXPECT_GE(r.returnedAt, 2400000u);
  EXPECT_LT(r.returnedAt, 2420000u);
  EXPECT_EQ(r.after.CurrentField, 2) << "back on RESERVE";
  EXPECT_EQ(r.texts[0], "  4") << "the program map page with part 1's new reserve";
}

}  // namespace

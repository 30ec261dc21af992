// The parameter step: ranges, the byte of the image each group changes, and
// the data-set message the card puts on the wire for it.
#include <gtest/gtest.h>

#include <cstring>

#include "editing/editing_harness.h"
#include "model/addresses.h"

namespace {

// Names the piece of the model where a case's byte lives. The area and offset a case expects on
// the wire are given separately, so a byte stored in the right place but sent to the wrong address
// still fails.
enum class Where { System, Part, Timbre };

// One call of StepParameter. The offset is written out, not computed by the test: pan of part 3 is
// (3 - 1) x 16 + 9 = 41, and cutoff with a base of 492 is 492 + 95 = 587.
struct StepCase {
  const char* what;
  int16_t kind, index;
  uint8_t part;          // CurrentPart
  uint16_t addressBase;  // AddressBase
  uint8_t before;
  int16_t step;
  uint8_t after;
  Where where;
  uint8_t area;
  uint16_t offset;  // the address offset sent
};

// Gives a reference, so the same lookup plants the byte before the step and reads it back
// afterwards. Parts count from 1, the array from 0. A timbre byte is looked up in CurrentTimbre
// whatever the part.
uint8_t& ByteOf(const StepCase& c) {
  switch (c.where) {
    case Where::System:
      return modelState.image.systemArea[c.index];
    case Where::Part:
      return modelState.image.partSetup[c.part - 1][c.index];
    case Where::Timbre:
      break;
  }
  return modelState.CurrentTimbre[kSlotTimbreByte + c.index];
}

// Each case must give exactly one message, even where the clamp leaves the byte as it was: master
// volume 100 + 10 is cut back to 100 and sent again. Clamping follows the addition, so the
// unloaded byte goes 255 - 1 = 254, then 100.
TEST(ParameterStep, EachGroupStoresClampsAndSendsOneDataSetByte) {
  const StepCase cases[] = {
      // System kinds: 10h, AddressBase + index.
      {"master volume PgUp", 5, 22, 1, 0, 95, 10, 100, Where::System, kAreaSystem, 22},
      {"master volume PgUp at the top", 5, 22, 1, 0, 100, 10, 100, Where::System, kAreaSystem, 22},
      {"reverb mode Down at 0", 1, 1, 1, 0, 0, -1, 0, Where::System, kAreaSystem, 1},
      {"reverb time Up", 2, 2, 1, 0, 6, 1, 7, Where::System, kAreaSystem, 2},
      {"channel of part 9 to OFF", 3, 21, 1, 0, 15, 1, 16, Where::System, kAreaSystem, 21},
      {"master tune drag down", 6, 0, 1, 0, 63, -100, 0, Where::System, kAreaSystem, 0},
      // Part kinds: 03h, (CurrentPart - 1) x 16 + index.
      {"part 1 level to 80", 13, 8, 1, 0, 70, 10, 80, Where::Part, kAreaPatchTemporary, 8},
      {"part 3 pan Up at 14", 9, 9, 3, 0, 14, 1, 14, Where::Part, kAreaPatchTemporary, 41},
      {"rhythm part key shift", 11, 2, 9, 0, 24, -10, 14, Where::Part, kAreaPatchTemporary, 130},
      {"part 8 reverb Up", 7, 6, 8, 0, 0, 1, 1, Where::Part, kAreaPatchTemporary, 118},
      {"part 2 assign PgUp", 14, 5, 2, 0, 0, 10, 3, Where::Part, kAreaPatchTemporary, 21},
      {"part 5 group PgUp", 8, 0, 5, 0, 1, 10, 2, Where::Part, kAreaPatchTemporary, 64},
      {"part 4 bend range PgUp", 10, 4, 4, 0, 20, 10, 24, Where::Part, kAreaPatchTemporary, 52},
      {"part 6 timbre number PgUp", 12, 1, 6, 0, 60, 10, 63, Where::Part, kAreaPatchTemporary, 81},
      // Timbre kinds: 04h, AddressBase + index; the byte is slot byte 8 + index.
      {"cutoff of partial 2 Up", 24, 95, 1, 0, 40, 1, 41, Where::Timbre, kAreaTimbreTemporary, 95},
      {"cutoff on part 3", 24, 95, 3, 492, 99, 10, 100, Where::Timbre, kAreaTimbreTemporary, 587},
      {"drag of 37 on a PCM wave", 26, 19, 1, 0, 50, 37, 87, Where::Timbre, kAreaTimbreTemporary,
       19},
      {"drag of 37 clamped at 100", 24, 23, 1, 0, 95, 37, 100, Where::Timbre, kAreaTimbreTemporary,
       23},
      {"envelope mode Up", 15, 13, 8, 1722, 1, 1, 1, Where::Timbre, kAreaTimbreTemporary, 1735},
      {"structure PgUp", 20, 10, 1, 0, 5, 10, 12, Where::Timbre, kAreaTimbreTemporary, 10},
      {"resonance Down at 0", 30, 38, 1, 0, 0, -1, 0, Where::Timbre, kAreaTimbreTemporary, 38},
      {"bias level", 27, 41, 1, 0, 13, 10, 14, Where::Timbre, kAreaTimbreTemporary, 41},
      {"pitch coarse", 23, 14, 1, 0, 90, 10, 96, Where::Timbre, kAreaTimbreTemporary, 14},
      {"key follow", 25, 16, 1, 0, 10, 10, 16, Where::Timbre, kAreaTimbreTemporary, 16},
      {"time key follow", 29, 24, 1, 0, 3, 10, 4, Where::Timbre, kAreaTimbreTemporary, 24},
      {"env depth", 28, 22, 1, 0, 3, 10, 10, Where::Timbre, kAreaTimbreTemporary, 22},
      {"bender", 21, 17, 1, 0, 0, 10, 10, Where::Timbre, kAreaTimbreTemporary, 17},
      {"bias level 2", 22, 18, 1, 0, 20, 10, 24, Where::Timbre, kAreaTimbreTemporary, 18},
      // A byte not loaded yet (FFh) is clamped like any other.
      {"not loaded", 13, 8, 1, 0, 0xFF, -1, 100, Where::Part, kAreaPatchTemporary, 8},
  };
  struct Seen {
    uint8_t after;
    int16_t pending;
    uint8_t area;
  };
  std::vector<Seen> seen;
  const edtest::Outcome run = edtest::Run(
      "vga", "",
      [&] {
        edtest::StartGraphics();
        edtest::StartCard();
        for (const StepCase& c : cases) {
          // StepParameter is passed only kind and index; part, base and step reach it through
          // global state, so they are set afresh for each case.
          modelState.CurrentPart = c.part;
          editingState.AddressBase = c.addressBase;
          ByteOf(c) = c.before;
          editingState.PendingStep = c.step;
          StepParameter(c.kind, c.index);
          // Noted at once, because the next case sets a new step and may use the same byte.
          seen.push_back({ByteOf(c), editingState.PendingStep, exclusiveState.ExclusiveArea});
        }
        edtest::DrainCard();
      },
      {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.LogText();
  ASSERT_EQ(seen.size(), std::size(cases));
  const std::vector<std::string> sent = run.MidiOut();
  // An ASSERT, since the loop below pairs message i with case i and would index past the end if
  // one were missing.
  ASSERT_EQ(sent.size(), std::size(cases)) << run.LogText();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const StepCase& c = cases[i];
    SCOPED_TRACE(std::string(c.what) + ": kind " + std::to_string(c.kind) + " index " +
                 std::to_string(c.index));
    EXPECT_EQ(seen[i].after, c.after);
    EXPECT_EQ(seen[i].pending, 0);
    EXPECT_EQ(seen[i].area, c.area);
    EXPECT_EQ(sent[i], edtest::Dt1Text(c.area, c.offset, c.after));
  }
  // The worked example of the module's manual: part 1's level set to 80.
  EXPECT_EQ(sent[6], "F0 41 10 16 12 03 00 08 50 25 F7");
}

// The kinds in the table above run from 1 to 30: 0 and 31 lie just outside, and 16 to 19 fall in
// the gap between 15 and 20. The pending step is cleared all the same, so it can't carry over to
// another parameter.
TEST(ParameterStep, KindsWithoutAParameterChangeAndSendNothing) {
  bool unchanged = true;
  std::vector<int16_t> pending;
  const edtest::Outcome run = edtest::Run(
      "vga", "",
      [&] {
        edtest::StartGraphics();
        edtest::StartCard();
        // Neighbouring bytes get different values, so that a stray write shows. The copies to
        // compare with have to be taken after this.
        for (int i = 0; i < 23; ++i) modelState.image.systemArea[i] = static_cast<uint8_t>(i);
        for (int i = 0; i < 256; ++i) modelState.CurrentTimbre[i] = static_cast<uint8_t>(i % 100);
        const SystemImage image = modelState.image;
        const TimbreSlot timbre = modelState.CurrentTimbre;
        // A step that works leaves its own area here, as the test above checks; 55h still standing
        // means none was set.
        exclusiveState.ExclusiveArea = 0x55;
        for (int16_t kind : {16, 17, 18, 19, 0, 31, -1, 200}) {
          editingState.PendingStep = 5;
          editingState.WorkValue = 77;
          StepParameter(kind, 8);
          pending.push_back(editingState.PendingStep);
          unchanged =
              unchanged && editingState.WorkValue == 77 && exclusiveState.ExclusiveArea == 0x55;
        }
        unchanged = unchanged && std::memcmp(&image, &modelState.image, sizeof image) == 0 &&
                    std::memcmp(&timbre, &modelState.CurrentTimbre, sizeof timbre) == 0;
        edtest::DrainCard();
      },
      {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_TRUE(unchanged);
  // Eight zeros, one for each kind in the loop.
  EXPECT_EQ(pending, std::vector<int16_t>(8, 0));
  EXPECT_TRUE(run.MidiOut().empty()) << run.LogText();
}

// The sum needs a sign and more than a byte: 5 - 10 = -5 gives 0, where unsigned 16-bit arithmetic
// would make 65531 and give 100; 255 + 1 = 256 gives 127, where a byte would wrap to 0.
TEST(ParameterStep, ClampStepComparesSigned) {
  struct Case {
    int16_t work, step, min, max, expect;
  };
  const Case cases[] = {
      {5, -10, 0, 100, 0},    {95, 37, 0, 100, 100}, {50, 0, 0, 100, 50},   {24, 70, 24, 87, 87},
      {30, -100, 24, 87, 24}, {0, -1, 0, 3, 0},      {255, 1, 0, 127, 127},
  };
  for (const Case& c : cases) {
    editingState = EditingState{};
    editingState.WorkValue = c.work;
    editingState.PendingStep = c.step;
    ClampStep(c.min, c.max);
    EXPECT_EQ(editingState.WorkValue, c.expect)
        << c.work << " + " << c.step << " in " << c.min << ".." << c.max;
    // ClampStep leaves the step standing; it is zero only after a whole StepParameter call.
    EXPECT_EQ(editingState.PendingStep, c.step);
  }
}

}  // namespace

// Note audition from the editors' key dispatcher: the digit keys, the
// velocity, the note that the next key stops, and the note marks.
#include "input/audition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editing/editing_harness.h"
#include "input/command_wait.h"
#include "monitor/input_monitor.h"

namespace {

const std::vector<std::string> kSim = {"--module", "sim"};

// The screen as the start-up leaves it, the card found, part 1's channel
// selected; then `body` with the keys of `script` arriving 20 ms apart.
edtest::Outcome RunWithKeys(const std::vector<std::string>& keys,
                            const std::function<void()>& body) {
  std::string script;
  for (const std::string& key : keys) script += "wait 20\nkey " + key + "\n";
  return edtest::Run(
      "vga", script,
      [&] {
        edtest::StartGraphics();
        edtest::StartCard();
        body();
        edtest::DrainCard();
      },
      kSim);
}

// The next key through the dispatcher.
void Dispatch() {
  edtest::AwaitKey();
  DispatchKey();
}

TEST(Audition, KeyZeroStepsTheVelocityRound) {
  std::vector<int> velocities;
  const edtest::Outcome run = RunWithKeys({"0", "0", "0", "0"}, [&] {
    velocities.push_back(inputState.Velocity);
    for (int i = 0; i < 4; ++i) {
      Dispatch();
      velocities.push_back(inputState.Velocity);
    }
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(velocities, (std::vector<int>{90, 120, 30, 60, 90}));
  EXPECT_TRUE(run.MidiOut().empty()) << "no note while none sounds";
}

TEST(Audition, ADigitPlaysItsAAndTheNextKeyOnlyStopsIt) {
  struct Case {
    const char* first;   // the digit
    const char* second;  // the key after it
    uint8_t channel;
    const char* on;
    const char* off;
    int velocityAfter;  // key 0 steps the velocity as it stops the note
  };
  const Case cases[] = {
      {"4", "Up", 12, "9C 45 5A", "8C 45 40", 90},
      {"1", "Esc", 0, "90 21 5A", "80 21 40", 90},
      {"7", "7", 15, "9F 69 5A", "8F 69 40", 90},
      {"2", "0", 3, "93 2D 5A", "83 2D 40", 120},
  };
  for (const Case& c : cases) {
    EditingState after;
    uint8_t held = 9, sounding = 9, heldAfter = 9, soundingAfter = 9, inputVelocity = 0,
            inputChannel = 99;
    bool keyLeft = true;
    int velocity = 0;
    const edtest::Outcome run = RunWithKeys({c.first, c.second}, [&] {
      mpuState.CurrentChannel = c.channel;
      monitorState.InputChannel = 7;
      Dispatch();
      held = monitorState.NoteHeld;
      sounding = inputState.NoteSounding;
      inputVelocity = monitorState.InputVelocity;
      inputChannel = monitorState.InputChannel;
      Dispatch();
      after = editingState;
      heldAfter = monitorState.NoteHeld;
      soundingAfter = inputState.NoteSounding;
      velocity = inputState.Velocity;
      keyLeft = pc::KeyPressed();
    });
    ASSERT_EQ(run.code, 0) << run.LogText();
    SCOPED_TRACE(std::string(c.first) + " then " + c.second + " on channel " +
                 std::to_string(c.channel + 1));
    EXPECT_EQ(run.MidiOut(), (std::vector<std::string>{c.on, c.off}));
    EXPECT_EQ(held, 1);
    EXPECT_EQ(sounding, 1);
    EXPECT_EQ(inputVelocity, 90);
    EXPECT_EQ(inputChannel, c.channel);
    EXPECT_EQ(heldAfter, 0);
    EXPECT_EQ(soundingAfter, 0);
    EXPECT_EQ(velocity, c.velocityAfter);
    // The key that stopped the note does nothing else; an extended key's
    // scan code goes with it.
    EXPECT_EQ(after.PendingStep, 0);
    EXPECT_FALSE(after.ExitRequest);
    EXPECT_FALSE(keyLeft);
  }
}

TEST(Audition, TheDigitsAreSilentOnASwitchedOffPart) {
  uint8_t sounding = 9;
  const edtest::Outcome run = RunWithKeys({"1", "4", "7"}, [&] {
    mpuState.CurrentChannel = 16;
    for (int i = 0; i < 3; ++i) Dispatch();
    sounding = inputState.NoteSounding;
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_TRUE(run.MidiOut().empty()) << run.LogText();
  EXPECT_EQ(sounding, 0);
}

// Where the pixels of `after` differ from `before`: the rows and columns
// that changed, and the colours they took.
struct Change {
  std::set<int> rows, columns, colours;
};
Change Diff(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width) {
  Change change;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    change.rows.insert(static_cast<int>(i) / width);
    change.columns.insert(static_cast<int>(i) % width);
    change.colours.insert(after[i]);
  }
  return change;
}

TEST(Audition, TheNoteMarksStandBeforeThePartsOnTheChannelWhileTheSystemPageIsShown) {
  struct Case {
    uint8_t pageShown;
    std::set<int> markedParts;
  };
  // Parts 2, 5 and the rhythm part on channel 4, the others on 1 and 10.
  const uint8_t channels[9] = {0, 3, 9, 0, 3, 9, 0, 9, 3};
  const Case cases[] = {{1, {2, 5, 9}}, {0, {}}};
  for (const Case& c : cases) {
    Change shown, erased;
    int markColor = 0, cellHeight = 0;
    const edtest::Outcome run = RunWithKeys({"5", "Space"}, [&] {
      for (int p = 1; p <= 9; ++p) modelState.image.systemArea[12 + p] = channels[p - 1];
      mpuState.CurrentChannel = 3;
      monitorState.SystemPageShown = c.pageShown;
      markColor = toolkitState.MarkColor;
      cellHeight = toolkitState.CellHeight;
      const std::vector<uint8_t> before = tktest::Pixels();
      Dispatch();
      const std::vector<uint8_t> on = tktest::Pixels();
      Dispatch();
      shown = Diff(before, on, pc::TheDisplay().width);
      erased = Diff(before, tktest::Pixels(), pc::TheDisplay().width);
    });
    ASSERT_EQ(run.code, 0) << run.LogText();
    SCOPED_TRACE("system page shown " + std::to_string(c.pageShown));
    std::set<int> marked;
    for (int row : shown.rows) {
      // The glyph's 8 rows stand on pixel row CellHeight x (2 x part + 1).
      const int part = ((row + 8) / cellHeight - 1) / 2;
      EXPECT_LT(row, cellHeight * (2 * part + 1)) << "row " << row;
      EXPECT_GE(row, cellHeight * (2 * part + 1) - 8) << "row " << row;
      marked.insert(part);
    }
    EXPECT_EQ(marked, c.markedParts);
    if (!c.markedParts.empty()) {
      EXPECT_EQ(shown.colours, std::set<int>{markColor});
      EXPECT_EQ(*shown.columns.begin(), 24);
      EXPECT_LE(*shown.columns.rbegin(), 31);
    }
    EXPECT_TRUE(erased.rows.empty()) << "the marks are erased with the note";
    EXPECT_EQ(run.MidiOut().size(), 2u);
  }
}

TEST(Audition, ClearAllNoteMarksErasesTheGlyphOnEveryPartRow) {
  Change cleared;
  const edtest::Outcome run = edtest::Run("vga", "", [&] {
    edtest::StartGraphics();
    monitorState.SystemPageShown = 1;
    const std::vector<uint8_t> blank = tktest::Pixels();
    for (int p = 1; p <= 9; ++p) modelState.image.systemArea[12 + p] = static_cast<uint8_t>(p);
    for (uint8_t channel = 1; channel <= 9; ++channel) {
      monitorState.InputChannel = channel;
      ShowNoteMarks();
    }
    ClearAllNoteMarks();
    cleared = Diff(blank, tktest::Pixels(), pc::TheDisplay().width);
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_TRUE(cleared.rows.empty());
}

}  // namespace

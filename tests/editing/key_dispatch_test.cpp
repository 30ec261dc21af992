// The editors' key dispatcher: cursor moves with their wrap rules, steps,
// requests, and the keys that do nothing.
#include <gtest/gtest.h>

#include "editing/editing_harness.h"
#include "editing/pages.h"
#include "frame/page_build.h"

namespace {

struct KeyCase {
  const char* key;  // the script's key name
  int16_t first, last, field;
  int16_t expectField, expectStep;
  bool expectExit, expectSpace;
};

// Runs every case in one headless run: each case's key arrives 10 ms after
// the one before and is dispatched with the case's range and field.
std::vector<EditingState> DispatchAll(const std::vector<KeyCase>& cases) {
  std::string script;
  for (const KeyCase& c : cases) script += std::string("wait 10\nkey ") + c.key + "\n";
  std::vector<EditingState> seen;
  edtest::Run("vga", script, [&] {
    for (const KeyCase& c : cases) {
      edtest::AwaitKey();
      editingState = EditingState{};
      editingState.FirstField = c.first;
      editingState.LastField = c.last;
      editingState.CurrentField = c.field;
      // Requests from an earlier pass do not survive the dispatch.
      editingState.ExitRequest = editingState.SpaceRequest = true;
      DispatchKey();
      seen.push_back(editingState);
    }
  });
  return seen;
}

TEST(KeyDispatch, CursorKeysStepsAndRequests) {
  const std::vector<KeyCase> cases = {
      // Left and Right wrap at the ends of the range.
      {"Right", 0, 11, 11, 0, 0, false, false},
      {"Left", 0, 11, 0, 11, 0, false, false},
      {"Right", 0, 11, 4, 5, 0, false, false},
      {"Left", 0, 11, 4, 3, 0, false, false},
      {"Left", 3, 8, 3, 8, 0, false, false},
      {"Right", 3, 8, 8, 3, 0, false, false},
      // Home and End by LastField div 5, to the other end when past it.
      {"End", 0, 57, 50, 0, 0, false, false},
      {"Home", 0, 57, 5, 57, 0, false, false},
      {"End", 0, 57, 10, 21, 0, false, false},
      {"Home", 0, 57, 20, 9, 0, false, false},
      {"End", 0, 57, 46, 57, 0, false, false},
      {"Home", 0, 57, 11, 0, 0, false, false},
      {"Home", 0, 4, 2, 2, 0, false, false},
      {"End", 0, 4, 2, 2, 0, false, false},
      {"End", 0, 6, 6, 0, 0, false, false},
      // Steps.
      {"Up", 0, 4, 1, 1, 1, false, false},
      {"Down", 0, 4, 1, 1, -1, false, false},
      {"PgUp", 0, 4, 1, 1, 10, false, false},
      {"PgDn", 0, 4, 1, 1, -10, false, false},
      // Requests.
      {"Esc", 0, 4, 1, 1, 0, true, false},
      {"Backspace", 0, 4, 1, 1, 0, true, false},
      {"Space", 0, 4, 1, 1, 0, false, true},
      // Keys without a meaning here.
      {"Enter", 0, 4, 1, 1, 0, false, false},
      {"a", 0, 4, 1, 1, 0, false, false},
      {"Q", 0, 4, 1, 1, 0, false, false},
      {"Tab", 0, 4, 1, 1, 0, false, false},
      {"Ins", 0, 4, 1, 1, 0, false, false},
      {"Del", 0, 4, 1, 1, 0, false, false},
      {"F7", 0, 4, 1, 1, 0, false, false},
      {"Alt+Q", 0, 4, 1, 1, 0, false, false},
  };
  const std::vector<EditingState> seen = DispatchAll(cases);
  ASSERT_EQ(seen.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const KeyCase& c = cases[i];
    const EditingState& e = seen[i];
    SCOPED_TRACE(std::string(c.key) + " on field " + std::to_string(c.field) + " of " +
                 std::to_string(c.first) + ".." + std::to_string(c.last));
    EXPECT_EQ(e.CurrentField, c.expectField);
    EXPECT_EQ(e.PendingStep, c.expectStep);
    EXPECT_EQ(e.ExitRequest, c.expectExit);
    EXPECT_EQ(e.SpaceRequest, c.expectSpace);
  }
}

TEST(KeyDispatch, TakesOneKeyAndNeverWaits) {
  bool leftOver = false, afterSecond = false;
  EditingState idle;
  edtest::Run("vga", "key Up\nkey Right\n", [&] {
    edtest::AwaitKey();
    pc::Delay(5);  // both keys in the buffer
    editingState = EditingState{};
    editingState.LastField = 4;
    DispatchKey();
    leftOver = pc::KeyPressed();  // Right is still waiting
    DispatchKey();
    afterSecond = pc::KeyPressed();
    // Nothing waiting: the requests are cleared and nothing else happens.
    editingState.ExitRequest = editingState.SpaceRequest = true;
    DispatchKey();
    idle = editingState;
  });
  EXPECT_TRUE(leftOver);
  EXPECT_FALSE(afterSecond);
  EXPECT_EQ(idle.PendingStep, 1);
  EXPECT_EQ(idle.CurrentField, 1);
  EXPECT_FALSE(idle.ExitRequest);
  EXPECT_FALSE(idle.SpaceRequest);
}

// The commands of a log's "mpu-cmd" lines, in order.
std::vector<std::string> Commands(const edtest::Outcome& run) {
  std::vector<std::string> commands;
  for (const std::string& line : run.log) {
    const size_t at = line.find(" mpu-cmd ");
    if (at != std::string::npos) commands.push_back(line.substr(at + 9));
  }
  return commands;
}

TEST(KeyDispatch, FunctionKeysSwitchTheThruModesAndSendTheTimbre) {
  std::vector<uint8_t> thruState;
  std::vector<bool> panelCurrent;
  std::vector<bool> redrawn;
  std::vector<uint8_t> timbre(246);
  edtest::Outcome run = edtest::Run("vga", "wait 50\nkey F6\nwait 50\nkey F5\nwait 50\nkey F10\n",
                                    [&] {
                                      edtest::StartGraphics();
                                      edtest::StartCard();
                                      pageBuildState.BuildingPages = 1;
                                      ShowStatusPanel();
                                      pageBuildState.BuildingPages = 0;
                                      mpuState.CurrentChannel = 2;
                                      ShowStatusPanel();
                                      modelState.CurrentPart = 2;
                                      for (int i = 0; i < 246; ++i)
                                        modelState.CurrentTimbre[8 + i] = timbre[i] =
                                            static_cast<uint8_t>(i % 128);
                                      edtest::DrainCard();
                                      for (int k = 0; k < 3; ++k) {
                                        edtest::AwaitKey();
                                        const std::vector<uint8_t> before = pc::TheDisplay().pixels;
                                        DispatchKey();
                                        thruState.push_back(mpuState.FullThruOn);
                                        const std::vector<uint8_t> after = pc::TheDisplay().pixels;
                                        // The panel shows the mode now in force: drawing it again
                                        // changes nothing.
                                        ShowStatusPanel();
                                        panelCurrent.push_back(pc::TheDisplay().pixels == after);
                                        redrawn.push_back(before != after);
                                      }
                                      edtest::DrainCard();
                                    },
                                    {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(thruState, (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(panelCurrent, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(redrawn, (std::vector<bool>{true, true, false}))
      << "F6 and F5 redraw the THRU column, F10 does not";
  const std::vector<std::string> commands = Commands(run);
  ASSERT_GE(commands.size(), 8u);
  // The last commands: full thru, channel thru, then the send of the timbre.
  const std::vector<std::string> tail(commands.end() - 8, commands.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"89", "82", "91", "33", "88", "81", "90", "DF"}));
  // F10: CurrentTimbre's 246 bytes to part 2's timbre temporary area, 04 01 76.
  const std::vector<std::string> sent = run.MidiOut();
  ASSERT_EQ(sent.size(), 1u) << run.LogText();
  EXPECT_EQ(sent[0], edtest::Dt1Text(0x04, 246, timbre));
}

// F10 sends the working timbre only once it holds one: before any timbre was
// copied it is the start-up's FFh fill, and a byte of 80h or more is no data
// byte of an exclusive message.
TEST(KeyDispatch, F10WithoutATimbreSendsNothingAndBeeps) {
  struct Case {
    const char* what;
    int badByte;  // -1: a whole timbre; 246: the start-up's fill; else one byte of FFh there
    bool sent;
  };
  const Case cases[] = {
      {"a copied timbre", -1, true},
      {"the start-up's working timbre", 246, false},
      {"one byte of FFh in the last partial", 245, false},
      {"one byte of FFh in the name", 0, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> timbre(246);
    const edtest::Outcome run = edtest::Run(
        "vga", "wait 50\nkey F10\n",
        [&] {
          edtest::StartGraphics();
          edtest::StartCard();
          modelState.CurrentPart = 2;
          for (int i = 0; i < 246; ++i) {
            timbre[i] = c.badByte == 246 || c.badByte == i ? 0xFF : static_cast<uint8_t>(i % 128);
            modelState.CurrentTimbre[8 + i] = timbre[i];
          }
          edtest::DrainCard();
          edtest::AwaitKey();
          DispatchKey();
          edtest::DrainCard();
        },
        {"--module", "sim"});
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.LogText();
    const std::vector<std::string> sent = run.MidiOut();
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u) << c.what << "\n" << run.LogText();
      EXPECT_EQ(sent[0], edtest::Dt1Text(0x04, 246, timbre)) << c.what;
    } else {
      EXPECT_TRUE(sent.empty()) << c.what << "\n" << run.LogText();
    }
    EXPECT_EQ(run.Times("beep").size(), c.sent ? 0u : 2u) << c.what << ": a beep is two tones";
  }
}

}  // namespace

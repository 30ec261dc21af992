// The editors' key dispatcher: cursor moves with their wrap rules, steps,
// requests, and the keys that do nothing.
#include <gtest/gtest.h>

#include "editing/editing_harness.h"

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
      editing = EditingState{};
      editing.FirstField = c.first;
      editing.LastField = c.last;
      editing.CurrentField = c.field;
      // Requests from an earlier pass do not survive the dispatch.
      editing.ExitRequest = editing.SpaceRequest = true;
      DispatchKey();
      seen.push_back(editing);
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
    SCOPED_TRACE(std::string(c.key) + " on field " + std::to_string(c.field) + " of " + std::to_string(c.first) +
                 ".." + std::to_string(c.last));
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
    editing = EditingState{};
    editing.LastField = 4;
    DispatchKey();
    leftOver = pc::KeyPressed();  // Right is still waiting
    DispatchKey();
    afterSecond = pc::KeyPressed();
    // Nothing waiting: the requests are cleared and nothing else happens.
    editing.ExitRequest = editing.SpaceRequest = true;
    DispatchKey();
    idle = editing;
  });
  EXPECT_TRUE(leftOver);
  EXPECT_FALSE(afterSecond);
  EXPECT_EQ(idle.PendingStep, 1);
  EXPECT_EQ(idle.CurrentField, 1);
  EXPECT_FALSE(idle.ExitRequest);
  EXPECT_FALSE(idle.SpaceRequest);
}

}  // namespace

// The command wait and the prompt: keys, the mouse's buttons, the hot keys
// of the command line, the drag step.
#include "input/command_wait.h"

#include <gtest/gtest.h>

#include <string>

#include "editing/editing_harness.h"
#include "mouse/mouse.h"
#include "platform/machine.h"

namespace {

// Graphics on and the mouse found and reset, as the start-up leaves them.
void StartWithMouse() {
  edtest::StartGraphics();
  MouseDetect();
  MouseReset();
}

// The pointer to the middle of text cell (column, mouse row) with these buttons.
void PointAt(int column, int row, uint16_t buttons) {
  pc::MouseMovedTo(ScreenColumn(static_cast<int16_t>(column)) * 8 + 3,
                   row * toolkitState.CellHeight + 5);
  pc::MouseButtonsChanged(buttons);
}

// The column of the ">" that follows `letter` in the message on display.
int HotKeyColumn(char letter) {
  for (const HotKeyPair& pair : messageLineState.MessageHotKeys)
    if (pair.Letter == static_cast<uint8_t>(letter)) return pair.Column;
  ADD_FAILURE() << "no hot key " << letter;
  return 0;
}

TEST(CommandWait, ALeftClickOnTheCommandLineGivesTheWordsKey) {
  const char* const kDiskLoad = "Disk Load : <D>ir,  <L>oad,  <Esc>";
  const char* const kCopy = " COPY  : L>d,S>v,<E>dit, <Ins>, <Rtn>";
  struct Case {
    const char* prompt;
    char word;   // the letter before the word's ">"
    int offset;  // the click's column from that ">"
    int row;     // the click's mouse row
    uint8_t key;
  };
  const Case cases[] = {
      {kDiskLoad, 'L', -1, 21, 'L'},  // the letter
      {kDiskLoad, 'L', -2, 21, 'L'},  // "<"
      {kDiskLoad, 'L', 0, 21, 'L'},   // ">"
      {kDiskLoad, 'L', 1, 21, 'L'},   // the cell after it
      {kDiskLoad, 'L', -3, 21, 0},    // three columns left of ">": no word
      {kDiskLoad, 'D', 2, 21, 0},     // two right of ">"
      {kDiskLoad, 'c', -1, 21, 0x1B},
      {kDiskLoad, 'L', -1, 20, 0},  // the row above the command
                                    // line
      {kDiskLoad, 'L', -1, 10, 0},
      {kCopy, 'L', -1, 21, 'L'},
      {kCopy, 'S', 0, 21, 'S'},
      {kCopy, 'n', -1, 21, 0x0D},
      {kCopy, 's', -2, 21, 's'},  // "<Ins>" gives a small s
  };
  std::vector<uint8_t> keys;
  std::vector<bool> clicked;
  const edtest::Outcome run = edtest::Run("vga", "", [&] {
    StartWithMouse();
    for (const Case& c : cases) {
      ShowMessage(c.prompt);
      editingState.MouseClick = false;
      PointAt(HotKeyColumn(c.word) + c.offset, c.row, 1);
      WaitCommandKey(0);
      keys.push_back(inputState.LastKey);
      clicked.push_back(editingState.MouseClick);
      pc::MouseButtonsChanged(0);
      MousePoll();  // the release seen, so that the next press is a click of its own
    }
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  ASSERT_EQ(keys.size(), std::size(cases));
  for (size_t i = 0; i < keys.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(keys[i], c.key) << "\"" << c.prompt << "\" word " << c.word << " offset " << c.offset
                              << " row " << c.row;
    EXPECT_TRUE(clicked[i]) << "the click is kept for the caller's own poll";
  }
}

TEST(CommandWait, KeysAndTheOtherButtons) {
  struct Seen {
    uint8_t key;
    bool exit, space;
    bool scanWaiting;
    bool pointerHidden;
  };
  std::vector<Seen> seen;
  const edtest::Outcome run =
      edtest::Run("vga", "wait 10\nkey l\nwait 10\nkey PgDn\nwait 10\nkey 4\n", [&] {
        StartWithMouse();
        ShowMessage("SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
        auto wait = [&] {
          WaitCommandKey(0);
          seen.push_back({inputState.LastKey, editingState.ExitRequest, editingState.SpaceRequest,
                          pc::KeyPressed(), pc::TheMachine().mouse.counter < 0});
        };
        wait();  // a small l
        wait();  // PgDn: its scan code stays for the caller
        if (pc::KeyPressed()) pc::ReadKey();
        wait();  // 4
        pc::MouseButtonsChanged(2);
        wait();
        pc::MouseButtonsChanged(3);
        wait();
        pc::MouseButtonsChanged(0);
      });
  ASSERT_EQ(run.code, 0) << run.LogText();
  ASSERT_EQ(seen.size(), 5u);
  const Seen expected[] = {
      {'L', false, false, false, true}, {0, false, false, true, true},
      {'4', false, false, false, true}, {' ', false, true, false, true},
      {'_', true, false, false, true},
  };
  const char* const names[] = {"key l", "key PgDn", "key 4", "right button", "both buttons"};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(seen[i].key, expected[i].key);
    EXPECT_EQ(seen[i].exit, expected[i].exit);
    EXPECT_EQ(seen[i].space, expected[i].space);
    EXPECT_EQ(seen[i].scanWaiting, expected[i].scanWaiting);
    EXPECT_EQ(seen[i].pointerHidden, expected[i].pointerHidden) << "the pointer is hidden again";
  }
}

TEST(CommandWait, WithoutAMouseOnlyKeysEndTheWait) {
  uint8_t key = 0;
  const edtest::Outcome run = edtest::Run("vga", "wait 30\nkey Esc\n", [&] {
    edtest::StartGraphics();
    pc::TheMachine().mouse.present = false;
    MouseDetect();
    pc::MouseButtonsChanged(3);  // the buttons of a mouse nobody can read
    WaitCommandKey(0);
    key = inputState.LastKey;
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(key, 0x1B);
  EXPECT_FALSE(editingState.ExitRequest);
}

TEST(MousePoll, AHerculesClickTakesTheLayoutsFourColumnsOff) {
  struct Case {
    const char* adapter;
    int x, y;
    int16_t column, row;
  };
  const Case cases[] = {{"herc", 32, 0, 0, 0}, {"herc", 719, 347, 85, 24}, {"vga", 32, 349, 4, 24}};
  for (const Case& c : cases) {
    int16_t column = -1, row = -1;
    uint16_t clickX = 0, clickY = 0;
    const edtest::Outcome run = edtest::Run(c.adapter, "", [&] {
      StartWithMouse();
      pc::MouseMovedTo(c.x, c.y);
      pc::MouseButtonsChanged(1);
      MousePoll();
      column = editingState.ClickColumn;
      row = editingState.ClickRow;
      clickX = mouseState.ClickX;
      clickY = mouseState.ClickY;
    });
    ASSERT_EQ(run.code, 0) << run.LogText();
    SCOPED_TRACE(std::string(c.adapter) + " x " + std::to_string(c.x) + " y " +
                 std::to_string(c.y));
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(clickX, c.x);
    EXPECT_EQ(clickY, c.y);
  }
}

TEST(MousePoll, ADragStepsByThePixelsMovedUpAndPutsThePointerBack) {
  struct Case {
    int to;  // the pointer's row 30 ms into the drag
    int16_t step;
  };
  const Case cases[] = {{163, 37}, {230, -30}, {200, 0}};
  for (const Case& c : cases) {
    int16_t step = 99;
    int x = 0, y = 0;
    // The button goes down at (100, 200); 30 ms after the key the pointer moves.
    const std::string script = "mouse 100 200\ndown left\nwait 10\nkey a\nwait 30\nmouse 100 " +
                               std::to_string(c.to) + "\n";
    const edtest::Outcome run = edtest::Run("vga", script, [&] {
      StartWithMouse();
      edtest::AwaitKey();
      pc::ReadKey();
      MousePoll();  // the click
      editingState.DragMode = true;
      MousePoll();  // the drag, over 70 ms
      step = editingState.PendingStep;
      x = pc::TheMachine().mouse.x;
      y = pc::TheMachine().mouse.y;
    });
    ASSERT_EQ(run.code, 0) << run.LogText();
    SCOPED_TRACE("to row " + std::to_string(c.to));
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, c.step ? 200 : c.to) << "the pointer goes back to the click";
  }
}

TEST(MousePoll, ReleasingTheButtonEndsTheDrag) {
  bool dragAfterRelease = true, dragWhileHeld = false;
  int16_t stepAfterLetGo = 99;
  const edtest::Outcome run = edtest::Run("vga", "", [&] {
    StartWithMouse();
    pc::MouseButtonsChanged(1);
    editingState.DragMode = true;
    MousePoll();
    dragWhileHeld = editingState.DragMode;
    pc::MouseButtonsChanged(0);
    editingState.PendingStep = 0;
    MousePoll();
    dragAfterRelease = editingState.DragMode;
    stepAfterLetGo = editingState.PendingStep;
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_TRUE(dragWhileHeld);
  EXPECT_FALSE(dragAfterRelease);
  EXPECT_EQ(stepAfterLetGo, 0);
}

TEST(PromptChoice, BeepsAtEveryKeyItDoesNotTakeAndReturnsTheOneItTakes) {
  uint8_t choice = 0;
  std::string shown;
  const edtest::Outcome run = edtest::Run(
      "vga", "wait 10\nkey x\nwait 200\nkey PgDn\nwait 200\nkey F10\nwait 200\nkey i\n", [&] {
        StartWithMouse();
        PromptChoice("INITIALIZE: <D>isk, <I>nitial, <Q>uit", "DIQ", choice);
        for (const HotKeyPair& pair : messageLineState.MessageHotKeys)
          if (pair.Letter != 0xFF) shown += static_cast<char>(pair.Letter);
      });
  ASSERT_EQ(run.code, 0) << run.LogText();
  // x, PgDn and F10 beep; PgDn's scan code is not taken as "Q", nor F10's as "D".
  EXPECT_EQ(choice, 'I');
  EXPECT_EQ(run.Times("beep").size(), 3u * 2u) << run.LogText();
  EXPECT_EQ(shown, "DIQ") << "the prompt is on the command line";
}

TEST(PromptChoice, EscAndAClickOnItsWord) {
  uint8_t byKey = 0, byClick = 0;
  const edtest::Outcome run = edtest::Run("vga", "wait 10\nkey Esc\n", [&] {
    StartWithMouse();
    PromptChoice("Disk Save : <D>ir,  <S>ave,  <Esc>", "DS\x1B", byKey);
    ShowMessage("Disk Save : <D>ir,  <S>ave,  <Esc>");
    PointAt(HotKeyColumn('S') - 1, 21, 1);
    PromptChoice("Disk Save : <D>ir,  <S>ave,  <Esc>", "DS\x1B", byClick);
    pc::MouseButtonsChanged(0);
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(byKey, 0x1B);
  EXPECT_EQ(byClick, 'S');
  EXPECT_TRUE(run.Times("beep").empty());
}

}  // namespace

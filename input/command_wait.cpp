// The command wait of the menus and dialogs and the prompt built on it.
#include "input/command_wait.h"

#include "input/input_hooks.h"
#include "mouse/mouse.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "screen/field_cursor.h"
#include "screen/message_line.h"
#include "shared/editing_state.h"
#include "sound/beep.h"

namespace {

constexpr int16_t kCommandLineMouseRow = 21;  // the band of the message line, text row 22
constexpr int kHotKeysSearched = 8;
constexpr unsigned kHotKeyPauseMs = 100;  // lets go of the button before the command runs
constexpr uint16_t kLeftButtonOnly = 1;

// The key a left click on the command line stands for: the letter of the
// first command word whose ">" lies from one column left of the click to two
// right of it (the click hits "<", the letter, ">" or the cell after it).
// Lower-case letters are the last ones of "<Esc>", "<Rtn>" and "<SpBr>"; any
// other stays as it is, so "<Ins>" gives "s", which no menu takes. 0: no word.
uint8_t HotKeyAt(int16_t column) {
  for (int k = 0; k < kHotKeysSearched; ++k) {
    const HotKeyPair& pair = messageLineState.MessageHotKeys[k];
    if (pair.Column < column - 1 || pair.Column > column + 2) continue;
    switch (pair.Letter) {
      case 'c':
        return keys::kEsc;
      case 'n':
        return keys::kEnter;
      case 'r':
        return keys::kSpace;
      default:
        return pair.Letter;
    }
  }
  return 0;
}

// One look at the mouse; true when it ended the wait.
bool MouseEndsWait() {
  EditingState& e = editingState;
  e.PendingStep = 0;
  MousePoll();
  if (e.ExitRequest || inputState.LastKey == keys::kSpace) return true;
  if (mouseState.Buttons != kLeftButtonOnly || inputState.ClickHeld) return false;
  inputState.ClickHeld = 1;
  inputState.LastKey = e.ClickRow == kCommandLineMouseRow ? HotKeyAt(e.ClickColumn) : 0;
  if (inputState.LastKey != 0) pc::Delay(kHotKeyPauseMs);
  return true;
}

void WaitKey(int16_t window, bool upperCase) {
  MouseShow();
  inputState.LastKey = kNoKeyYet;
  editingState.KeysEnabled = false;
  for (;;) {
    if (window != 0) BlinkFieldCursor(window);
    inputHooks.MidiInputMonitor();
    if (mouseState.MousePresent && MouseEndsWait()) break;
    if (pc::KeyPressed()) {
      uint8_t key = pc::ReadKey();
      if (upperCase && key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
      inputState.LastKey = key;
      break;
    }
  }
  MouseHide();
}

}  // namespace

void WaitCommandKey(int16_t window) {
  WaitKey(window, true);
}

void WaitTypedKey(int16_t window) {
  WaitKey(window, false);
}

void PromptChoice(std::string_view prompt, std::string_view accepted, uint8_t& choice) {
  ShowMessage(prompt);
  for (;;) {
    WaitCommandKey(0);
    // An extended key's scan code would otherwise come back as a letter of
    // its own (PgDn as "Q", F10 as "D") in the next wait.
    if (inputState.LastKey == 0 && pc::KeyPressed()) pc::ReadKey();
    choice = inputState.LastKey;
    if (accepted.find(static_cast<char>(choice)) != std::string_view::npos) return;
    Beep();
  }
}

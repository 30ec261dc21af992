// The editors' key dispatcher: one key from the BIOS buffer into editing
// state. An ordinary key is compared upper-cased; an extended key is a 0
// followed by its scan code.
#include <string_view>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "input/audition.h"
#include "input/command_wait.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"

namespace {

using namespace keys;

void OrdinaryKey(uint8_t key) {
  switch (key) {
    case kEsc:
    case kBackspace:
      editingState.ExitRequest = true;
      break;
    case kSpace:
      editingState.SpaceRequest = true;
      break;
    // The field loop takes back or makes again the editor's last change.
    case kCtrlZ:
      editingState.UndoRequest = -1;
      break;
    case kCtrlY:
      editingState.UndoRequest = 1;
      break;
    case '0':
      StepVelocity();
      break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      AuditionNoteToggle();
      break;
    default:  // the editor's own keys; Enter and every other key do nothing
      editingHooks.EditorKey(key, false);
      break;
  }
}

void ExtendedKey(uint8_t scan) {
  EditingState& e = editingState;
  // Home and End jump by a fifth of the field count (integer division), so
  // with fewer than five fields they stay put.
  const int16_t jump = static_cast<int16_t>(e.LastField / 5);
  switch (scan) {
    case kUp:
      e.PendingStep = 1;
      break;
    case kDown:
      e.PendingStep = -1;
      break;
    case kPgUp:
      e.PendingStep = 10;
      break;
    case kPgDn:
      e.PendingStep = -10;
      break;
    case kLeft:
      e.CurrentField =
          e.CurrentField > e.FirstField ? static_cast<int16_t>(e.CurrentField - 1) : e.LastField;
      break;
    case kRight:
      e.CurrentField =
          e.CurrentField < e.LastField ? static_cast<int16_t>(e.CurrentField + 1) : e.FirstField;
      break;
    case kHome:
      e.CurrentField = static_cast<int16_t>(e.CurrentField - jump);
      if (e.CurrentField < e.FirstField) e.CurrentField = e.LastField;
      break;
    case kEnd:
      e.CurrentField = static_cast<int16_t>(e.CurrentField + jump);
      if (e.CurrentField > e.LastField) e.CurrentField = e.FirstField;
      break;
    case kF5:
    case kF6:
      ThruModeKey(scan);
      break;
    default:  // the editor's own keys; every other scan code does nothing
      editingHooks.EditorKey(scan, true);
      break;
  }
}

}  // namespace

bool ThruModeKey(uint8_t scan) {
  if (scan != kF5 && scan != kF6) return false;
  if (scan == kF5) {
    MpuChannelThruMode();
  } else {
    MpuFullThruMode();
  }
  // Shown at once on the status panel's THRU column.
  ShowStatusPanel();
  return true;
}

void DispatchKey() {
  // A request counts only in the pass of the wait in which it arose.
  editingState.ExitRequest = false;
  editingState.SpaceRequest = false;
  if (!pc::KeyPressed()) return;
  uint8_t key = pc::ReadKey();
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  inputState.LastKey = key;
  // A sounding audition note is stopped by the next key, which does nothing else.
  if (inputState.NoteSounding) {
    AuditionNoteOff();
    return;
  }
  if (key == kExtended && pc::KeyPressed()) {
    ExtendedKey(pc::ReadKey());
    return;
  }
  OrdinaryKey(key);
}

// The editors' key dispatcher: one key from the BIOS buffer into editing
// state. An ordinary key is compared upper-cased; an extended key is a 0
// followed by its scan code.
#include <string_view>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "frame/audition.h"
#include "frame/beep.h"
#include "frame/input.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/pc.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"

namespace {

constexpr uint8_t kEsc = 0x1B, kBackspace = 0x08, kSpace = 0x20, kStar = 0x2A;
constexpr uint8_t kExtendedPrefix = 0;

// Scan codes of the extended keys.
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                  kDown = 0x50, kPgDn = 0x51;
constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                  kF9 = 0x43, kF10 = 0x44;
constexpr uint8_t kAltN = 0x31, kAltC = 0x2E;

// True once the working timbre holds a timbre: all its 246 bytes are data
// bytes of an exclusive message.
bool WorkingTimbreHeld() {
  for (int i = kSlotTimbreByte; i < kSlotTimbreByte + kTimbreBytes; ++i)
    if (model.CurrentTimbre[i] >= 0x80) return false;
  return true;
}

// Q, W, E and R switch partials 1 to 4 on and off in the timbre editor.
constexpr char kMuteKeys[] = "QWER";

bool InTimbreEditor() { return timbreEditor.CommonPageActive || timbreEditor.PartialPageActive; }

void OrdinaryKey(uint8_t key) {
  switch (key) {
    case kEsc:
    case kBackspace:
      editing.ExitRequest = true;
      break;
    case kSpace:
      editing.SpaceRequest = true;
      break;
    // The field loop takes back or makes again the editor's last change.
    case kUndoKey:
      editing.UndoRequest = -1;
      break;
    case kRedoKey:
      editing.UndoRequest = 1;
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
    // The partial editor goes on to the next partial.
    case kStar:
      if (timbreEditor.PartialPageActive) timbreEditor.NextPartialRequest = true;
      break;
    case 'Q':
    case 'W':
    case 'E':
    case 'R':
      if (InTimbreEditor()) {
        TogglePartialMute(static_cast<int16_t>(std::string_view(kMuteKeys).find(key) + 1));
      }
      break;
    default:  // Enter, the other letters and every other key do nothing here
      break;
  }
}

void ExtendedKey(uint8_t scan) {
  EditingState& e = editing;
  // Home and End jump by a fifth of the field count (integer division), so
  // with fewer than five fields they stay put.
  const int16_t jump = static_cast<int16_t>(e.LastField / 5);
  switch (scan) {
    case kUp: e.PendingStep = 1; break;
    case kDown: e.PendingStep = -1; break;
    case kPgUp: e.PendingStep = 10; break;
    case kPgDn: e.PendingStep = -10; break;
    case kLeft:
      e.CurrentField = e.CurrentField > e.FirstField ? static_cast<int16_t>(e.CurrentField - 1) : e.LastField;
      break;
    case kRight:
      e.CurrentField = e.CurrentField < e.LastField ? static_cast<int16_t>(e.CurrentField + 1) : e.FirstField;
      break;
    case kHome:
      e.CurrentField = static_cast<int16_t>(e.CurrentField - jump);
      if (e.CurrentField < e.FirstField) e.CurrentField = e.LastField;
      break;
    case kEnd:
      e.CurrentField = static_cast<int16_t>(e.CurrentField + jump);
      if (e.CurrentField > e.LastField) e.CurrentField = e.FirstField;
      break;
    // The timbre editor's name entry, from its common page.
    case kAltN:
      if (timbreEditor.CommonPageActive) EnterTimbreName();
      break;
    // The timbre as it was copied, and back to the edited one.
    case kAltC:
      if (InTimbreEditor()) ToggleCompare();
      break;
    // The envelope graphs' settings; all but the dynamics display only on
    // the partial page, where the graphs they change are shown.
    case kF1:
      if (timbreEditor.PartialPageActive) HalveTimeBarScale();
      break;
    case kF2:
      if (timbreEditor.PartialPageActive) DoubleTimeBarScale();
      break;
    case kF3:
      ToggleDynamics();
      break;
    case kF4:
      if (timbreEditor.PartialPageActive) ToggleTimeBar();
      break;
    case kF9:
      if (timbreEditor.PartialPageActive) StepTimeBarDelay();
      break;
    case kF5:
    case kF6:
      ThruModeKey(scan);
      break;
    // The edited timbre to the current part, whole; before any timbre was
    // copied the working timbre is the start-up's FFh fill, which would put
    // 246 System Reset bytes inside an exclusive message.
    case kF10:
      // While comparing, the part keeps the original.
      if (WorkingTimbreHeld() && !undo.Comparing) {
        SendEditTimbre();
      } else {
        Beep();
      }
      break;
    default:  // any other scan code does nothing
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
  editing.ExitRequest = false;
  editing.SpaceRequest = false;
  if (!pc::KeyPressed()) return;
  uint8_t key = pc::ReadKey();
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  input.LastKey = key;
  // A sounding audition note is stopped by the next key, which does nothing else.
  if (input.NoteSounding) {
    AuditionNoteOff();
    return;
  }
  if (key == kExtendedPrefix && pc::KeyPressed()) {
    ExtendedKey(pc::ReadKey());
    return;
  }
  OrdinaryKey(key);
}

// The editors' key dispatcher: one key from the BIOS buffer into editing
// state. An ordinary key is compared upper-cased; an extended key is a 0
// followed by its scan code.
#include "editing/field_engine.h"
#include "editing/pages.h"
#include "frame/audition.h"
#include "frame/input.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kEsc = 0x1B, kBackspace = 0x08, kSpace = 0x20;
constexpr uint8_t kExtendedPrefix = 0;

// Scan codes of the extended keys.
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                  kDown = 0x50, kPgDn = 0x51;
constexpr uint8_t kF5 = 0x3F, kF6 = 0x40, kF10 = 0x44;

void OrdinaryKey(uint8_t key) {
  switch (key) {
    case kEsc:
    case kBackspace:
      editing.ExitRequest = true;
      break;
    case kSpace:
      editing.SpaceRequest = true;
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
    default:  // Enter, the letters and every other key do nothing here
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
    // The thru modes, shown at once on the status panel's THRU column.
    case kF5:
      MpuChannelThruMode();
      ShowStatusPanel();
      break;
    case kF6:
      MpuFullThruMode();
      ShowStatusPanel();
      break;
    // The edited timbre to the current part, whole.
    case kF10:
      SendEditTimbre();
      break;
    default:  // any other scan code does nothing
      break;
  }
}

}  // namespace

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

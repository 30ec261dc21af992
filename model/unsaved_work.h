// What switching the PC off would lose: the set-up, bank 1 and bank 2 as
// they were when they were last loaded or saved, and the timbre as it was
// when it was copied for editing. Each is kept as a copy taken at that time
// and compared with the image when asked, so every way of changing them (an
// editor, an insert, a message from outside) counts, and a change taken back
// by hand or by undo counts as none.
#pragma once

#include <cstdint>

#include "model/memory_image.h"
#include "platform/pc.h"

struct UnsavedWorkState {
  // The set-up (programs, patch memory, part set-ups, system area, rhythm
  // set-up) as last loaded, saved or reset; only compared once SetUpKept.
  SystemImage SetUpKept{};
  bool SetUpTracked = false;
  // Each bank's 64 timbres (bytes 8..253 of a slot) as last loaded or saved.
  TimbreRecord BankKept[kBankCount][kSlotsPerBank]{};
  bool BankTracked[kBankCount] = {false, false};
  // CurrentTimbre as it was copied from its slot: the edited copy is
  // compared with it, and the timbre editor's compare sends it.
  TimbreSlot CopyOriginal{};
};
extern UnsavedWorkState unsavedState;

// What UnsavedWork reports, one bit each: the PC's close asks by them.
inline constexpr uint8_t kUnsavedSetUp = pc::kLostSetUp, kUnsavedBank1 = pc::kLostBank1,
                         kUnsavedBank2 = pc::kLostBank2, kUnsavedCopy = pc::kLostEditedCopy;

// The set-up in the image is now the one on disk (or the defaults).
void KeepSetUp();
// Bank 1..2 in the store is now the one on disk (bank 2: or the module's).
void KeepBank(uint8_t bank);
// CurrentTimbre was just copied from a slot.
void KeepCopyOriginal();
// The bits of what differs from its kept copy now; the edited copy counts
// only while librarian holds one (`copyHeld`).
uint8_t UnsavedWork(bool copyHeld);

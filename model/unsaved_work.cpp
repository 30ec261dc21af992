// The kept copies of the set-up, the banks and the copied timbre.
#include "model/unsaved_work.h"

#include <cstddef>
#include <cstring>

// The Keep functions copy parts of modelState into this state; UnsavedWork compares the copies
// with the live data and returns one bit for each that differs. The set-up and the banks count as
// unchanged until a first Keep call sets their tracked flag.
UnsavedWorkState unsavedState;

namespace {

// The set-up is the image up to the bank names: what a set-up file holds
// besides its timbres.
constexpr size_t kSetUpBytes = offsetof(SystemImage, bankFileName);

bool SameTimbre(const TimbreRecord& a, const TimbreRecord& b) {
  for (int i = 0; i < kTimbreBytes; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// `bank` must be 1..kBankCount, as it indexes the arrays unchecked: bank 2 reads entry 1.
bool BankChanged(uint8_t bank) {
  if (!unsavedState.BankTracked[bank - 1] || modelState.TimbreStore == nullptr) return false;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot)
    if (!SameTimbre(StoreSlot(bank, slot).timbre, unsavedState.BankKept[bank - 1][slot - 1]))
      return true;
  return false;
}

}  // namespace

void KeepSetUp() {
  // Bytes of SetUpKept past kSetUpBytes are not filled here, so compare no further than that.
  std::memcpy(&unsavedState.SetUpKept, &modelState.image, kSetUpBytes);
  unsavedState.SetUpTracked = true;
}

void KeepBank(uint8_t bank) {
  // Returning here leaves BankTracked as it was, so a bank that was never copied is not compared.
  if (bank < 1 || bank > kBankCount || modelState.TimbreStore == nullptr) return;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot)
    unsavedState.BankKept[bank - 1][slot - 1] = StoreSlot(bank, slot).timbre;
  unsavedState.BankTracked[bank - 1] = true;
}

void KeepCopyOriginal() {
  unsavedState.CopyOriginal = modelState.CurrentTimbre;
}

uint8_t UnsavedWork(bool copyHeld) {
  uint8_t lost = 0;
  if (unsavedState.SetUpTracked &&
      std::memcmp(&unsavedState.SetUpKept, &modelState.image, kSetUpBytes) != 0)
    lost |= kUnsavedSetUp;
  if (BankChanged(1)) lost |= kUnsavedBank1;
  if (BankChanged(2)) lost |= kUnsavedBank2;
  // CopyOriginal has no tracked flag: KeepCopyOriginal must run before `copyHeld` is passed as
  // true.
  if (copyHeld && !SameTimbre(modelState.CurrentTimbre.timbre, unsavedState.CopyOriginal.timbre))
    lost |= kUnsavedCopy;
  return lost;
}

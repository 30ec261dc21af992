// The kept copies of the set-up, the banks and the copied timbre.
#include "model/unsaved_work.h"

#include <cstddef>
#include <cstring>

UnsavedWorkState unsaved;

namespace {

// The set-up is the image up to the bank names: what a set-up file holds
// besides its timbres.
constexpr size_t kSetUpBytes = offsetof(SystemImage, bankFileName);

bool SameTimbre(const TimbreRecord& a, const TimbreRecord& b) {
  for (int i = 0; i < kTimbreBytes; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool BankChanged(uint8_t bank) {
  if (!unsaved.BankTracked[bank - 1] || model.TimbreStore == nullptr) return false;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot)
    if (!SameTimbre(StoreSlot(bank, slot).timbre, unsaved.BankKept[bank - 1][slot - 1]))
      return true;
  return false;
}

}  // namespace

void KeepSetUp() {
  std::memcpy(&unsaved.SetUpKept, &model.image, kSetUpBytes);
  unsaved.SetUpTracked = true;
}

void KeepBank(uint8_t bank) {
  if (bank < 1 || bank > kBankCount || model.TimbreStore == nullptr) return;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot)
    unsaved.BankKept[bank - 1][slot - 1] = StoreSlot(bank, slot).timbre;
  unsaved.BankTracked[bank - 1] = true;
}

void KeepCopyOriginal() { unsaved.CopyOriginal = model.CurrentTimbre; }

uint8_t UnsavedWork(bool copyHeld) {
  uint8_t lost = 0;
  if (unsaved.SetUpTracked && std::memcmp(&unsaved.SetUpKept, &model.image, kSetUpBytes) != 0)
    lost |= kUnsavedSetUp;
  if (BankChanged(1)) lost |= kUnsavedBank1;
  if (BankChanged(2)) lost |= kUnsavedBank2;
  if (copyHeld && !SameTimbre(model.CurrentTimbre.timbre, unsaved.CopyOriginal.timbre))
    lost |= kUnsavedCopy;
  return lost;
}

// Bank and set-up files for the library: loaded as the program loads them,
// then every slot in use taken out.
#include "files/file_timbres.h"

#include <array>
#include <memory>

namespace {

// The slots in use of a bank, as SlotInUse tells them.
void TakeSlotsInUse(ConstBankSlots bank, std::vector<TimbreAt>& found) {
  constexpr int kInUseByte = 9;  // the name's second character
  for (int s = 0; s < kSlotsPerBank; ++s) {
    if (bank[s][kInUseByte] >= kEmptySlotByte) continue;
    TimbreAt timbre;
    CopyToBytes(bank[s].timbre, timbre.bytes);
    timbre.kind = PlaceKind::kSlot;
    timbre.at = static_cast<uint64_t>(s + 1);
    found.push_back(timbre);
  }
}

// A bank of empty slots: every byte 7Fh, as the store's slots start.
std::unique_ptr<std::array<TimbreSlot, kSlotsPerBank>> EmptyBank() {
  auto bank = std::make_unique<std::array<TimbreSlot, kSlotsPerBank>>();
  uint8_t empty[kSlotBytes];
  std::fill(std::begin(empty), std::end(empty), kEmptySlotByte);
  for (TimbreSlot& slot : *bank) CopyFromBytes(slot, empty);
  return bank;
}

}  // namespace

LayoutCheck BankFileTimbres(std::span<const uint8_t> file, std::vector<TimbreAt>& found) {
  found.clear();
  auto bank = EmptyBank();
  const LayoutCheck check = BankFromFileBytes(file, BankSlots(*bank));
  if (check == LayoutCheck::kGood) TakeSlotsInUse(ConstBankSlots(*bank), found);
  return check;
}

LayoutCheck SystemFileTimbres(std::span<const uint8_t> file, std::vector<TimbreAt>& found) {
  found.clear();
  auto bank = EmptyBank();
  auto image = std::make_unique<SystemImage>();
  const LayoutCheck check = SystemFromFileBytes(file, *image, BankSlots(*bank));
  if (check == LayoutCheck::kGood) TakeSlotsInUse(ConstBankSlots(*bank), found);
  return check;
}

const char* LayoutCheckText(LayoutCheck check) {
  switch (check) {
    case LayoutCheck::kGood:
      return "";
    case LayoutCheck::kTooLong:
      return "longer than the program's file buffer (18432 bytes): the program would not load it";
    case LayoutCheck::kDamaged:
      return "damaged: a timbre byte of 80h or more, the program would not load it";
    case LayoutCheck::kTooManyPartials:
      return "the partial reserves add up to more than the module's 32 partials: the program "
             "would not load it";
  }
  return "";
}

// The .BNK and .MTS byte layouts.
#include "files/file_layouts.h"

#include <algorithm>

namespace {

// Header offsets of an .MTS file.
constexpr size_t kRhythmAt = 0, kSystemAreaAt = 256, kPartProgramAt = 288, kFillerAt = 297,
                 kPartSetupAt = 368, kPatchMemoryAt = 512;
constexpr int kSystemAreaFileBytes = 32;  // the 23 bytes and the first 9 reserved ones
constexpr int kFillerBytes = 71;
constexpr int kPartsWithPrograms = 8;  // the rhythm part's program is never sent
constexpr uint8_t kExclusiveStart = 0xF0;
constexpr uint8_t kFirstStatusByte = 0x80;  // bytes from here on end a data-set message
constexpr int kMtsEmptiedBytes = 20;        // slot bytes a load marks unused
constexpr int kMtsInUseByte = 11;           // what the writer tests (the name's 4th character)
constexpr int kInUseByte = 9;               // what SlotInUse and the senders test

static_assert(kPatchMemoryAt + kProgramCount * sizeof(PatchRecord) == kSystemHeaderBytes);
static_assert(kPartSetupAt == kFillerAt + kFillerBytes);
static_assert(kPartSetupAt + kPartCount * sizeof(PartSetup) == kPatchMemoryAt);

// The file's byte i, or `fill` where a read into a buffer filled with it
// would have left the fill.
uint8_t At(std::span<const uint8_t> file, size_t i, uint8_t fill) {
  return i < file.size() ? file[i] : fill;
}

bool IsStatus(uint8_t byte) {
  return byte >= kFirstStatusByte;
}

// How many of the `count` bytes from `at` the file holds.
size_t Held(std::span<const uint8_t> file, size_t at, size_t count) {
  return at < file.size() ? std::min(count, file.size() - at) : 0;
}

// The file's bytes [at, at + count) into `out`, those past its end as `fill`.
void CopyAt(std::span<const uint8_t> file, size_t at, size_t count, uint8_t fill, uint8_t* out) {
  const size_t held = Held(file, at, count);
  if (held) std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), held, out);
  std::fill(out + held, out + count, fill);
}

// A timbre record of 246 bytes at `at` of the file holds a status byte.
bool TimbreDamaged(std::span<const uint8_t> file, size_t at, uint8_t fill) {
  const size_t held = Held(file, at, kTimbreBytes);
  uint8_t any = 0;  // every byte's top bit
  for (size_t i = 0; i < held; ++i) any |= file[at + i];
  return IsStatus(any) || (held < kTimbreBytes && IsStatus(fill));
}

// The slot an .MTS record place names, or 0 when it is to be skipped.
int RecordSlot(std::span<const uint8_t> file, int place) {
  const uint8_t s = At(file, kSystemHeaderBytes + place * kSystemRecordBytes, kMtsUnusedByte);
  return s >= 1 && s <= kSlotsPerBank ? s : 0;
}

bool SystemDamaged(std::span<const uint8_t> file) {
  auto any = [&](size_t at, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (IsStatus(At(file, at + i, kMtsUnusedByte))) return true;
    return false;
  };
  if (any(kRhythmAt, kRhythmKeyCount * sizeof(RhythmKey)) ||
      any(kSystemAreaAt, sizeof(SystemArea)) || any(kPartProgramAt, kPartsWithPrograms) ||
      any(kPartSetupAt, kPatchMemoryAt - kPartSetupAt) ||
      any(kPatchMemoryAt, kSystemHeaderBytes - kPatchMemoryAt))
    return true;
  for (int r = 0; r < kSlotsPerBank; ++r) {
    if (!RecordSlot(file, r)) continue;
    const size_t at = kSystemHeaderBytes + r * kSystemRecordBytes;
    if (At(file, at + kInUseByte, kMtsUnusedByte) >= kEmptySlotByte) continue;
    if (TimbreDamaged(file, at + kSlotTimbreByte, kMtsUnusedByte)) return true;
  }
  return false;
}

// The nine partial reserves of the file's system area add up to more than
// the module has.
bool TooManyPartials(std::span<const uint8_t> file) {
  constexpr size_t kReservesAt = kSystemAreaAt + offsetof(SystemArea, partialReserve);
  int sum = 0;
  for (int p = 0; p < kPartCount; ++p) sum += At(file, kReservesAt + p, kMtsUnusedByte);
  return sum > kModulePartials;
}

}  // namespace

BankSlots StoreBank(uint8_t bank) {
  return BankSlots(&modelState.TimbreStore->slot[(bank - 1) * kSlotsPerBank], kSlotsPerBank);
}

std::vector<uint8_t> BankFileBytes(ConstBankSlots bank) {
  std::vector<uint8_t> out(kBankFileBytes, kEmptySlotByte);
  uint8_t slot[kSlotBytes];
  for (int s = 0; s < kSlotsPerBank; ++s) {
    CopyToBytes(bank[s], slot);
    std::copy_n(slot + kSlotTimbreByte, kBankFileRecordBytes, out.begin() + s * kSlotBytes);
  }
  return out;
}

LayoutCheck BankFromFileBytes(std::span<const uint8_t> file, BankSlots bank) {
  if (file.size() > kFileBufferBytes) return LayoutCheck::kTooLong;
  for (int s = 0; s < kSlotsPerBank; ++s) {
    const size_t at = static_cast<size_t>(s) * kSlotBytes;
    const bool inUse = At(file, at + kInUseByte - kSlotTimbreByte, kEmptySlotByte) < kEmptySlotByte;
    if (inUse && TimbreDamaged(file, at, kEmptySlotByte)) return LayoutCheck::kDamaged;
  }
  uint8_t slot[kSlotBytes];
  for (int s = 0; s < kSlotsPerBank; ++s) {
    CopyToBytes(bank[s], slot);  // bytes 0..7 and the last 8 stay as they are
    CopyAt(file, static_cast<size_t>(s) * kSlotBytes, kBankFileRecordBytes, kEmptySlotByte,
           slot + kSlotTimbreByte);
    CopyFromBytes(bank[s], slot);
  }
  return LayoutCheck::kGood;
}

std::vector<uint8_t> SystemFileBytes(const SystemImage& image, ConstBankSlots bank2) {
  std::vector<uint8_t> out(kSystemHeaderBytes, kEmptySlotByte);
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) out[kRhythmAt + 4 * k + i] = image.rhythmSetup[k][i];
  for (int i = 0; i < kSystemAreaFileBytes; ++i) out[kSystemAreaAt + i] = image.SystemAreaByte(i);
  for (int p = 0; p < kPartCount; ++p) out[kPartProgramAt + p] = image.partProgram[p];
  for (int p = 0; p < kPartCount; ++p)
    for (int i = 0; i < 16; ++i) out[kPartSetupAt + 16 * p + i] = image.partSetup[p][i];
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) out[kPatchMemoryAt + 8 * n + i] = image.patchMemory[n][i];
  for (int s = 0; s < kSlotsPerBank; ++s) {
    const TimbreSlot& slot = bank2[s];
    if (slot[kMtsInUseByte] >= kEmptySlotByte) continue;
    out.push_back(static_cast<uint8_t>(s + 1));
    uint8_t bytes[kSlotBytes];
    CopyToBytes(slot, bytes);
    out.insert(out.end(), bytes + 1, bytes + kSlotBytes);
  }
  return out;
}

LayoutCheck SystemFromFileBytes(std::span<const uint8_t> file, SystemImage& image,
                                BankSlots bank2) {
  if (file.size() > kFileBufferBytes) return LayoutCheck::kTooLong;
  if (SystemDamaged(file)) return LayoutCheck::kDamaged;
  if (TooManyPartials(file)) return LayoutCheck::kTooManyPartials;
  auto byte = [&](size_t i) { return At(file, i, kMtsUnusedByte); };
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) image.rhythmSetup[k][i] = byte(kRhythmAt + 4 * k + i);
  for (int i = 0; i < kSystemAreaFileBytes; ++i) image.SystemAreaByte(i) = byte(kSystemAreaAt + i);
  for (int p = 0; p < kPartCount; ++p) image.partProgram[p] = byte(kPartProgramAt + p);
  for (int p = 0; p < kPartCount; ++p)
    for (int i = 0; i < 16; ++i) image.partSetup[p][i] = byte(kPartSetupAt + 16 * p + i);
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) image.patchMemory[n][i] = byte(kPatchMemoryAt + 8 * n + i);
  for (TimbreSlot& slot : bank2)
    for (int i = 0; i < kMtsEmptiedBytes; ++i) slot[i] = kEmptySlotByte;
  for (int r = 0; r < kSlotsPerBank; ++r) {
    const int s = RecordSlot(file, r);
    if (!s) continue;
    TimbreSlot& slot = bank2[s - 1];
    const size_t at = kSystemHeaderBytes + r * kSystemRecordBytes;
    slot[0] = kExclusiveStart;
    for (int i = 1; i < kSlotBytes; ++i) slot[i] = byte(at + i);
  }
  return LayoutCheck::kGood;
}

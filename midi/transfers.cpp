// The timbre sends and the bulk transfers between the image and the module.
#include <cstring>
#include <string>

#include "midi/exclusive.h"
#include "midi/midi_hooks.h"
#include "midi/mpu_driver.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "platform/pc.h"

namespace {

constexpr unsigned kBlockPauseMs = 40;  // the module digests a block before the next
constexpr int kBulkBlockBytes = 128;    // the rhythm setup and the patch memory go in such blocks
constexpr int kProgramsPerBlock = kBulkBlockBytes / sizeof(PatchRecord);
constexpr int kRhythmKeysPerBlock = kBulkBlockBytes / sizeof(RhythmKey);

// `count` bytes of an image record (or of consecutive records) to `at` as one
// block, then the pause the module needs before the next.
void SendImageBlock(MtAddress at, const void* first, size_t count) {
  std::memcpy(modelState.SendBuffer, first, count);
  SendDt1Block(at, static_cast<uint8_t>(count - 1));
  pc::Delay(kBlockPauseMs);
}

}  // namespace

void SendTimbreOf(const TimbreSlot& slot, MtAddress at) {
  std::memcpy(modelState.SendBuffer, &slot.timbre, kTimbreBytes);
  SendDt1Block(at, kLargestBlockIndex);
}

void SendEditTimbre() {
  const unsigned part = modelState.CurrentPart;
  if (part < 1 || part > 8) return;  // the rhythm part has no timbre temporary area
  SendTimbreOf(modelState.CurrentTimbre, MemoryAddress(ImageArea::TimbreTemporary, part));
  // The parts list shows what the part plays now.
  midiHooks.ShowPartTimbre(part);
}

void SendStoredTimbre(MtAddress at) {
  SendTimbreOf(StoreSlot(modelState.CurrentBank, static_cast<uint8_t>(modelState.CurrentSlot)), at);
}

void SendSystem() {
  const SystemImage& image = modelState.image;
  midiHooks.ShowMessage("Sending SYSTEM to Target .....");
  SendImageBlock(MemoryAddress(ImageArea::PartSetup, 1), image.partSetup, sizeof image.partSetup);
  for (int key = 0; key < kRhythmKeyCount; key += kRhythmKeysPerBlock)
    SendImageBlock(MemoryAddress(ImageArea::RhythmKey, kFirstRhythmKey + key),
                   &image.rhythmSetup[key], kBulkBlockBytes);
  for (int program = 0; program < kProgramCount; program += kProgramsPerBlock)
    SendImageBlock(MemoryAddress(ImageArea::PatchMemory, program), &image.patchMemory[program],
                   kBulkBlockBytes);
  SendImageBlock(MemoryAddress(ImageArea::SystemArea), &image.systemArea, sizeof image.systemArea);
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    modelState.CurrentBank = 2;
    modelState.CurrentSlot = slot;
    if (!SlotInUse(2, slot)) continue;
    SendStoredTimbre(MemoryAddress(ImageArea::MemoryTimbre, slot));
    pc::Delay(kBlockPauseMs);
  }
  for (int part = 1; part <= 8; ++part)
    SendProgramChange(image.partProgram[part - 1], image.systemArea.midiChannel[part - 1]);
}

void SendBank() {
  midiHooks.ShowMessage("Sending Timbre Bank to Target .....");
  // The librarian's cursor stays where it was.
  const uint8_t bank = modelState.CurrentBank;
  const uint16_t cursor = modelState.CurrentSlot;
  modelState.CurrentBank = 2;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    if (!SlotInUse(2, slot)) continue;
    modelState.CurrentSlot = slot;
    SendStoredTimbre(MemoryAddress(ImageArea::MemoryTimbre, slot));
  }
  modelState.CurrentBank = bank;
  modelState.CurrentSlot = cursor;
}

void ReceiveBank() {
  midiHooks.ShowMessage("Loading BANK From Target .....");
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    RequestRq1(MemoryAddress(ImageArea::MemoryTimbre, slot), kTimbreBytes);
    if (exclusiveState.TransferError) {
      exclusiveState.ExclusiveArea = 0;
      return;
    }
    // The whole data-set message as the module sent it.
    std::memcpy(&StoreSlot(2, slot), &modelState.ReplyBuffer[1], kSlotBytes);
  }
  exclusiveState.ExclusiveArea = 0;
  midiHooks.DrawBankView();
}

void ResetTarget() {
  const uint8_t area = exclusiveState.ExclusiveArea;
  SendDt1Byte(MemoryAddress(ImageArea::Reset), 0);
  exclusiveState.ExclusiveArea = area;
}

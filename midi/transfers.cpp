// The timbre sends and the bulk transfers between the image and the module.
#include <cstring>

#include "editing/message_line.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "platform/pc.h"

namespace {

constexpr unsigned kBlockPauseMs = 40;  // the module digests a block before the next
constexpr uint16_t kRhythmSecondHalf = kRhythmSetupOffset + 128;  // 03 02 10

// The 246 timbre bytes of a slot-shaped record into the send buffer.
template <typename Slot>
void TimbreToSendBuffer(const Slot& slot) {
  for (int i = 0; i < kTimbreBytes; ++i) model.SendBuffer[i] = slot[kSlotTimbreByte + i];
}

// n + 1 bytes taken one by one into the send buffer, then sent as one block.
template <typename Byte>
void SendBytes(uint8_t area, uint16_t offset, int count, Byte byte) {
  for (int i = 0; i < count; ++i) model.SendBuffer[i] = byte(i);
  SendDt1Block(area, offset, static_cast<uint8_t>(count - 1));
}

}  // namespace

void SendEditTimbre() {
  const unsigned part = model.CurrentPart;
  if (part < 1 || part > 8) return;  // the rhythm part has no timbre temporary area
  TimbreToSendBuffer(model.CurrentTimbre);
  SendDt1Block(kAreaTimbreTemporary, static_cast<uint16_t>((part - 1) * kTimbreTemporaryBytes),
               kLargestBlockIndex);
}

void SendStoredTimbre(uint8_t area, uint16_t offset) {
  TimbreToSendBuffer(StoreSlot(model.CurrentBank, static_cast<uint8_t>(model.CurrentSlot)));
  SendDt1Block(area, offset, kLargestBlockIndex);
}

void SendSystem() {
  SystemImage& image = model.image;
  ShowMessage("Sending SYSTEM to Target .....");
  SendBytes(kAreaPatchTemporary, 0, kPartCount * kPartSetupBytes,
            [&](int i) { return image.partSetup[i / kPartSetupBytes][i % kPartSetupBytes]; });
  pc::Delay(kBlockPauseMs);
  for (int half = 0; half < 2; ++half) {
    SendBytes(kAreaPatchTemporary, half ? kRhythmSecondHalf : kRhythmSetupOffset, 128, [&](int i) {
      const int at = half * 128 + i;
      return image.rhythmSetup[at / kRhythmKeyBytes][at % kRhythmKeyBytes];
    });
    pc::Delay(kBlockPauseMs);
  }
  for (int block = 0; block < 8; ++block) {
    SendBytes(kAreaPatchMemory, static_cast<uint16_t>(block * 128), 128, [&](int i) {
      const int at = block * 128 + i;
      return image.patchMemory[at / kPatchBytes][at % kPatchBytes];
    });
    pc::Delay(kBlockPauseMs);
  }
  SendBytes(kAreaSystem, 0, 23, [&](int i) { return image.systemArea[i]; });
  pc::Delay(kBlockPauseMs);
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    model.CurrentBank = 2;
    model.CurrentSlot = slot;
    if (!SlotInUse(2, slot)) continue;
    SendStoredTimbre(kAreaTimbreMemory, static_cast<uint16_t>((slot - 1) * kMemoryTimbreStep));
    pc::Delay(kBlockPauseMs);
  }
  for (int part = 1; part <= 8; ++part)
    SendProgramChange(image.partProgram[part - 1], image.systemArea.midiChannel[part - 1]);
}

void SendBank() {
  ShowMessage("Sending Timbre Bank to Target .....");
  // The librarian's cursor stays where it was.
  const uint8_t bank = model.CurrentBank;
  const uint16_t cursor = model.CurrentSlot;
  model.CurrentBank = 2;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    if (!SlotInUse(2, slot)) continue;
    model.CurrentSlot = slot;
    SendStoredTimbre(kAreaTimbreMemory, static_cast<uint16_t>((slot - 1) * kMemoryTimbreStep));
  }
  model.CurrentBank = bank;
  model.CurrentSlot = cursor;
}

void ReceiveBank() {
  ShowMessage("Loading BANK From Target .....");
  exclusive.ExclusiveArea = kAreaTimbreMemory;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    RequestRq1(static_cast<uint16_t>((slot - 1) * kMemoryTimbreStep), kTimbreBytes);
    if (exclusive.TransferError) break;
    // The whole data-set message as the module sent it.
    TimbreSlot& into = StoreSlot(2, slot);
    for (int i = 0; i < kSlotBytes; ++i) into[i] = model.ReplyBuffer[1 + i];
  }
  exclusive.ExclusiveArea = 0;
  // The bank view's redraw belongs to the librarian, which calls this.
}

void ResetTarget() {
  const uint8_t area = exclusive.ExclusiveArea;
  exclusive.ExclusiveArea = kAreaReset;
  SendDt1Byte(0, 0);
  exclusive.ExclusiveArea = area;
}

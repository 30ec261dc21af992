// Building and sending the exclusive and channel messages; the request and its reply.
#include "midi/exclusive.h"

#include "midi/midi_hooks.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"

ExclusiveState exclusiveState;

void FrameSlotAsModuleSends(TimbreSlot& slot, unsigned number, unsigned timbreSum) {
  const MtAddress a = MemoryAddress(ImageArea::MemoryTimbre, number, 0);
  slot.exclusiveStart = 0xF0;
  slot.maker = kRolandId;
  slot.deviceId = ExclusiveState{}.DeviceId;
  slot.modelId = kMt32ModelId;
  slot.command = kDt1Command;
  slot.address[0] = a.area;
  slot.address[1] = a.middle();
  slot.address[2] = a.low();
  slot.checksum = RolandChecksumOf(a.area + a.middle() + a.low() + timbreSum);
  slot.exclusiveEnd = 0xF7;
}

uint8_t RolandChecksumOf(unsigned total) {
  return static_cast<uint8_t>((128 - total % 128) % 128);
}

namespace {

// One exclusive message to the module, built on the send stack from its end
// back: F0 41 DeviceId 16 command, the address, `count` bytes of `body`, the
// checksum of the address and body, F7. Sent with the card's system command.
void SendExclusive(uint8_t command, MtAddress at, const uint8_t* body, int count) {
  unsigned total = at.area + at.middle() + at.low();
  for (int i = 0; i < count; ++i) total += body[i];
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(0xF7);
  MpuPushByte(RolandChecksumOf(total));
  for (int i = count - 1; i >= 0; --i) MpuPushByte(body[i]);
  MpuPushByte(at.low());
  MpuPushByte(at.middle());
  MpuPushByte(at.area);
  MpuPushByte(command);
  MpuPushByte(kMt32ModelId);
  MpuPushByte(exclusiveState.DeviceId);
  MpuPushByte(kRolandId);
  MpuPushByte(0xF0);
  MpuSendStacked(kMpuSendSystem);
}

void Fail(const char* text) {
  midiHooks.ReportError(text);
  exclusiveState.TransferError = 1;
}

}  // namespace

void SendDt1Byte(uint16_t offset, uint8_t value) {
  SendExclusive(kDt1Command, {exclusiveState.ExclusiveArea, offset}, &value, 1);
}

void SendDt1Byte(MtAddress at, uint8_t value) {
  exclusiveState.ExclusiveArea = at.area;
  SendDt1Byte(at.offset, value);
}

void SendDt1Block(MtAddress at, uint8_t n) {
  if (n > kLargestBlockIndex) return;  // would not fit the send stack
  SendExclusive(kDt1Command, at, modelState.SendBuffer, n + 1);
}

void RequestRq1(MtAddress at, uint16_t size) {
  exclusiveState.ExclusiveArea = at.area;
  RequestRq1(at.offset, size);
}

void RequestRq1(uint16_t offset, uint16_t size) {
  if (!mpuState.MpuPresent) {
    exclusiveState.TransferError = 1;
    return;
  }
  // The size as three 7-bit bytes; its high byte is always 0.
  const uint8_t sizeBytes[3] = {0x00, static_cast<uint8_t>((size / 128) & 0x7F),
                                static_cast<uint8_t>(size % 128)};
  const MtAddress at{exclusiveState.ExclusiveArea, offset};
  SendExclusive(kRq1Command, at, sizeBytes, 3);

  // The reply: the card's mark in front of a system message, then the message
  // up to its F7, kept as far as the buffer reaches. Whatever comes before the
  // mark (the acknowledge, stray MIDI data) is dropped, and so is a whole
  // message that is neither a data set from this module for the address asked
  // for nor the module's rejection or error: another device's, or a late reply
  // to an earlier request. The wait goes on, each byte read counting as a poll.
  mpuState.LastMidiByte = 0;
  unsigned count = 0;
  for (;;) {
    while (mpuState.LastMidiByte != kMpuSystemMark && count < mpuState.MpuTimeout) {
      ++count;
      if (MpuDataReady()) MpuReadByte();
    }
    if (mpuState.LastMidiByte != kMpuSystemMark) return Fail("NO RESPONSE FROM TARGET !");
    int index = 1;
    bool complete = false;
    for (int read = 0; read < kReplyDrainLimit; ++read, ++count) {
      MpuReadByte();
      if (mpuState.MpuReadTimedOut) break;  // the module stopped in the middle of its reply
      if (index <= kReplyLastIndex) modelState.ReplyBuffer[index] = mpuState.LastMidiByte;
      ++index;
      if (mpuState.LastMidiByte == 0xF7) {
        complete = true;
        break;
      }
    }
    if (!complete) return Fail("WRONG RESPONSE FROM TARGET !");
    const uint8_t* reply = modelState.ReplyBuffer;
    const bool module =
        reply[2] == kRolandId && reply[3] == exclusiveState.DeviceId && reply[4] == kMt32ModelId;
    if (module && (reply[5] == kRolandError || reply[5] == kRolandRejection))
      return Fail("REJECT or ERROR FROM TARGET !");
    if (module && reply[5] == kDt1Command && reply[6] == at.area && reply[7] == at.middle() &&
        reply[8] == at.low()) {
      if (index - 1 > kReplyLastIndex) return Fail("WRONG RESPONSE FROM TARGET !");
      return;  // accepted; the checksum is not examined
    }
    mpuState.LastMidiByte = 0;
  }
}

void SendProgramChange(uint8_t program, uint8_t channel) {
  if (channel >= 16) return;
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(program);
  MpuPushByte(static_cast<uint8_t>(0xC0 + channel));
  MpuSendStacked(kMpuSendData);
}

void SendAllNotesOff() {
  if (mpuState.CurrentChannel >= 16) return;
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(0x00);
  MpuPushByte(0x7B);
  MpuPushByte(static_cast<uint8_t>(0xB0 + mpuState.CurrentChannel));
  MpuSendStacked(kMpuSendData);
}

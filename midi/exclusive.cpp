// Building and sending the exclusive and channel messages; the request and its reply.
#include "midi/exclusive.h"

#include "files/disk_errors.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"

ExclusiveState exclusive;

uint8_t RolandChecksumOf(unsigned total) { return static_cast<uint8_t>((128 - total % 128) % 128); }

namespace {

// The header in front of the address, pushed last (the stack sends it first).
void PushHeader(uint8_t command) {
  MpuPushByte(command);
  MpuPushByte(kMt32ModelId);
  MpuPushByte(exclusive.DeviceId);
  MpuPushByte(kRolandId);
  MpuPushByte(0xF0);
}

void PushAddress(MtAddress at) {
  MpuPushByte(at.low());
  MpuPushByte(at.middle());
  MpuPushByte(at.area);
}

unsigned AddressTotal(MtAddress at) { return at.area + at.middle() + at.low(); }

void Fail(const char* text) {
  ReportError(text);
  exclusive.TransferError = 1;
}

}  // namespace

void SendDt1Byte(uint16_t offset, uint8_t value) {
  const MtAddress at{exclusive.ExclusiveArea, offset};
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(0xF7);
  MpuPushByte(RolandChecksumOf(AddressTotal(at) + value));
  MpuPushByte(value);
  PushAddress(at);
  PushHeader(kDt1Command);
  MpuSendStacked(kMpuSendSystem);
}

void SendDt1Byte(MtAddress at, uint8_t value) {
  exclusive.ExclusiveArea = at.area;
  SendDt1Byte(at.offset, value);
}

void SendDt1Block(MtAddress at, uint8_t n) {
  if (n > kLargestBlockIndex) return;  // would not fit the send stack
  unsigned total = AddressTotal(at);
  for (int i = 0; i <= n; ++i) total += model.SendBuffer[i];
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(0xF7);
  MpuPushByte(RolandChecksumOf(total));
  for (int i = n; i >= 0; --i) MpuPushByte(model.SendBuffer[i]);
  PushAddress(at);
  PushHeader(kDt1Command);
  MpuSendStacked(kMpuSendSystem);
}

void RequestRq1(MtAddress at, uint16_t size) {
  exclusive.ExclusiveArea = at.area;
  RequestRq1(at.offset, size);
}

void RequestRq1(uint16_t offset, uint16_t size) {
  if (!mpu.MpuPresent) {
    exclusive.TransferError = 1;
    return;
  }
  const MtAddress at{exclusive.ExclusiveArea, offset};
  const uint8_t size1 = static_cast<uint8_t>((size / 128) & 0x7F), size2 = static_cast<uint8_t>(size % 128);
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(0xF7);
  MpuPushByte(RolandChecksumOf(AddressTotal(at) + size1 + size2));
  MpuPushByte(size2);
  MpuPushByte(size1);
  MpuPushByte(0x00);
  PushAddress(at);
  PushHeader(kRq1Command);
  MpuSendStacked(kMpuSendSystem);

  // The start of the reply: the card's mark in front of a system message.
  // Whatever comes before it (the acknowledge, stray MIDI data) is dropped.
  mpu.LastMidiByte = 0;
  uint16_t count = 0;
  do {
    ++count;
    if (MpuDataReady()) MpuReadByte();
  } while (mpu.LastMidiByte != kMpuSystemMark && count < mpu.MpuTimeout);
  if (mpu.LastMidiByte != kMpuSystemMark) return Fail("NO RESPONSE FROM TARGET !");

  // The reply up to its F7, kept as far as the buffer reaches.
  int index = 1;
  bool complete = false;
  for (int read = 0; read < kReplyDrainLimit; ++read) {
    MpuReadByte();
    if (mpu.MpuReadTimedOut) break;  // the module stopped in the middle of its reply
    if (index <= kReplyLastIndex) model.ReplyBuffer[index] = mpu.LastMidiByte;
    ++index;
    if (mpu.LastMidiByte == 0xF7) {
      complete = true;
      break;
    }
  }
  if (!complete || index - 1 > kReplyLastIndex) return Fail("WRONG RESPONSE FROM TARGET !");
  if (model.ReplyBuffer[2] != kRolandId) return Fail("WRONG RESPONSE FROM TARGET !");
  if (model.ReplyBuffer[5] == kRolandError || model.ReplyBuffer[5] == kRolandRejection)
    return Fail("REJECT or ERROR FROM TARGET !");
  // Accepted: device ID, model ID, address and checksum are not examined.
}

void SendProgramChange(uint8_t program, uint8_t channel) {
  if (channel >= 16) return;
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(program);
  MpuPushByte(static_cast<uint8_t>(0xC0 + channel));
  MpuSendStacked(kMpuSendData);
}

void SendAllNotesOff() {
  if (mpu.CurrentChannel >= 16) return;
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(0x00);
  MpuPushByte(0x7B);
  MpuPushByte(static_cast<uint8_t>(0xB0 + mpu.CurrentChannel));
  MpuSendStacked(kMpuSendData);
}

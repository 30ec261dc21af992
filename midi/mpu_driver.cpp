// The MPU-401 driver.
#include "midi/mpu_driver.h"

#include <atomic>

#include "midi/midi_hooks.h"
#include "midi/monitor_state.h"
#include "platform/bgi/bgi.h"

MpuDriverState mpu;

namespace {

constexpr uint16_t kPicCommandPort = 0x20, kPicMaskPort = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kEmptySlot = 0xFF;  // what the bus reads where no card answers

// The ring's indices are read and written whole, with the cell stored before
// the head moves on, so that a reader on another thread than the interrupt's
// sees the cell complete.
uint8_t LoadIndex(uint8_t& index) { return std::atomic_ref<uint8_t>(index).load(std::memory_order_acquire); }
void StoreIndex(uint8_t& index, uint8_t value) {
  std::atomic_ref<uint8_t>(index).store(value, std::memory_order_release);
}

// One counted poll of the status port.
bool CardBusy() {
  const uint8_t status = pc::PortIn(kMpuStatusPort);
  pc::PollPause();
  return (status & kMpuBusyBit) != 0;
}

// Waits for bit 40h to clear; false when `polls` polls have gone by.
bool WaitUntilReady(uint32_t polls) {
  for (uint32_t n = 0; n < polls; ++n)
    if (!CardBusy()) return true;
  return false;
}

}  // namespace

void MpuInstall() {
  for (uint8_t& cell : mpu.ReceiveRing) cell = 0xFF;
  for (uint8_t& cell : mpu.SendStack) cell = 0xFF;
  mpu.SavedIrqVector = pc::GetIntVec(kMpuIrqVector);
  pc::SetIntVec(kMpuIrqVector, &MpuIrqHandler);
  pc::PortOut(kPicMaskPort, static_cast<uint8_t>(pc::PortIn(kPicMaskPort) & ~kMpuIrqMaskBit));
}

void MpuRemove() {
  pc::PortOut(kPicMaskPort, static_cast<uint8_t>(pc::PortIn(kPicMaskPort) | kMpuIrqMaskBit));
  pc::SetIntVec(kMpuIrqVector, mpu.SavedIrqVector);
}

void MpuIrqHandler() {
  const uint8_t head = static_cast<uint8_t>(LoadIndex(mpu.RingHead) + 1);
  mpu.ReceiveRing[head] = pc::PortIn(kMpuDataPort);
  StoreIndex(mpu.RingHead, head);
  pc::PortOut(kPicCommandPort, kEndOfInterrupt);
}

bool MpuDataReady() {
  pc::PollPause();
  return LoadIndex(mpu.RingHead) != LoadIndex(mpu.RingTail);
}

void MpuReadByte() {
  if (!mpu.MpuPresent) return;
  mpu.MpuReadTimedOut = 0;
  for (uint32_t n = 0; n < kMpuReadPolls; ++n) {
    if (MpuDataReady()) {
      const uint8_t tail = static_cast<uint8_t>(mpu.RingTail + 1);
      mpu.LastMidiByte = mpu.ReceiveRing[tail];
      StoreIndex(mpu.RingTail, tail);
      return;
    }
  }
  // Nothing for 1 s. A card that has gone reads like an empty slot.
  if (pc::PortIn(kMpuStatusPort) == kEmptySlot) MpuNotFound();
  mpu.MpuReadTimedOut = 1;
}

void MpuPushByte(uint8_t byte) {
  // 256 bytes hold the largest message; nothing is written past the stack.
  if (mpu.StackTop >= static_cast<int16_t>(sizeof mpu.SendStack) - 1) return;
  ++mpu.StackTop;
  mpu.SendStack[mpu.StackTop] = byte;
}

void MpuCommand(uint8_t command) {
  if (!mpu.MpuPresent) return;
  mpu.LastMidiByte = 0xFF;
  if (!WaitUntilReady(mpu.MpuTimeout)) MpuNotFound();
  pc::PortOut(kMpuStatusPort, command);
  pc::Delay(30);
  for (uint32_t n = 0; mpu.LastMidiByte != kMpuAck; ++n) {
    if (n >= kMpuAckPolls) MpuNotFound();
    if (MpuDataReady()) MpuReadByte();
  }
}

void MpuSendStacked(uint8_t command) {
  if (!mpu.MpuPresent) return;
  if (!WaitUntilReady(kMpuBusyPolls)) MpuNotFound();
  const uint8_t headBefore = LoadIndex(mpu.RingHead);
  pc::PortOut(kMpuStatusPort, command);
  // A fresh acknowledge, the newest byte in the ring; it is left there.
  for (uint32_t n = 0;; ++n) {
    const uint8_t head = LoadIndex(mpu.RingHead);
    if (head != headBefore && mpu.ReceiveRing[head] == kMpuAck) break;
    if (n >= kMpuAckPolls) MpuNotFound();
    pc::PollPause();
  }
  for (int16_t i = mpu.StackTop; i >= 0; --i) {
    if (!WaitUntilReady(kMpuBusyPolls)) MpuNotFound();
    pc::PortOut(kMpuDataPort, mpu.SendStack[i]);
  }
  mpu.StackTop = kMpuStackEmpty;
}

void MpuThruForward() {
  if (!mpu.MpuPresent || mpu.FullThruOn || mpu.CurrentChannel >= 16) return;
  mpu.StackTop = kMpuStackEmpty;
  MpuPushByte(mpu.LastMidiByte);
  MpuPushByte(monitor.InputData1);
  MpuPushByte(static_cast<uint8_t>(monitor.RunningStatus - monitor.RunningStatus % 16 + mpu.CurrentChannel));
  MpuSendStacked(kMpuSendData);
  monitor.InputChannel = mpu.CurrentChannel;
}

void MpuDetect() {
  if (!WaitUntilReady(mpu.MpuTimeout)) {
    mpu.MpuPresent = 0;
    return;
  }
  pc::PortOut(kMpuStatusPort, kMpuReset);
  pc::Delay(60);
  if (MpuDataReady()) {
    MpuReadByte();
  } else {
    mpu.MpuPresent = 0;
  }
  MpuCommand(kMpuReset);
}

void MpuNotFound() {
  bgi::ClearDevice();
  MpuRemove();
  if (midiHooks.returnToTextScreen) midiHooks.returnToTextScreen();
  pc::ConsoleGotoXY(2, 1);
  pc::ConsoleWrite("**  MPU-401 not found  **    ( press any key to exit ) ");
  pc::ReadKey();
  if (pc::KeyPressed()) pc::ReadKey();  // the scan code of an extended key
  pc::Exit(0);
}

void MpuChannelThruMode() {
  if (!mpu.MpuPresent) return;
  for (uint8_t command : {uint8_t{0x33}, uint8_t{0x88}, uint8_t{0x81}, uint8_t{0x90}}) MpuCommand(command);
  mpu.FullThruOn = 0;
}

void MpuFullThruMode() {
  if (!mpu.MpuPresent) return;
  for (uint8_t command : {uint8_t{0x89}, uint8_t{0x82}, uint8_t{0x91}}) MpuCommand(command);
  mpu.FullThruOn = 1;
}

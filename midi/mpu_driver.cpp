// The MPU-401 driver.
#include "midi/mpu_driver.h"

#include "midi/midi_hooks.h"
#include "midi/monitor_state.h"
#include "platform/bgi/bgi.h"
#include "toolkit/toolkit.h"

MpuDriverState mpuState;

namespace {

constexpr uint16_t kPicCommandPort = 0x20, kPicMaskPort = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kEmptySlot = 0xFF;  // what the bus reads where no card answers

// The ring's indices are read and written whole, with the cell stored before
// the head moves on, so that a reader on another thread than the interrupt's
// sees the cell complete. The compiler's atomic built-ins (what
// std::atomic_ref is made of, and which every libc++ and libstdc++ compiler
// has, where std::atomic_ref itself may be missing).
uint8_t LoadIndex(uint8_t& index) {
  return __atomic_load_n(&index, __ATOMIC_ACQUIRE);
}
void StoreIndex(uint8_t& index, uint8_t value) {
  __atomic_store_n(&index, value, __ATOMIC_RELEASE);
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
  for (uint8_t& cell : mpuState.ReceiveRing) cell = 0xFF;
  for (uint8_t& cell : mpuState.SendStack) cell = 0xFF;
  mpuState.SavedIrqVector = pc::GetIntVec(kMpuIrqVector);
  pc::SetIntVec(kMpuIrqVector, &MpuIrqHandler);
  pc::PortOut(kPicMaskPort, static_cast<uint8_t>(pc::PortIn(kPicMaskPort) & ~kMpuIrqMaskBit));
}

void MpuRemove() {
  pc::PortOut(kPicMaskPort, static_cast<uint8_t>(pc::PortIn(kPicMaskPort) | kMpuIrqMaskBit));
  pc::SetIntVec(kMpuIrqVector, mpuState.SavedIrqVector);
}

void MpuIrqHandler() {
  const uint8_t head = static_cast<uint8_t>(LoadIndex(mpuState.RingHead) + 1);
  mpuState.ReceiveRing[head] = pc::PortIn(kMpuDataPort);
  StoreIndex(mpuState.RingHead, head);
  pc::PortOut(kPicCommandPort, kEndOfInterrupt);
}

bool MpuDataReady() {
  pc::PollPause();
  return LoadIndex(mpuState.RingHead) != LoadIndex(mpuState.RingTail);
}

void MpuReadByte() {
  if (!mpuState.MpuPresent) return;
  mpuState.MpuReadTimedOut = 0;
  for (uint32_t n = 0; n < kMpuReadPolls; ++n) {
    if (MpuDataReady()) {
      const uint8_t tail = static_cast<uint8_t>(mpuState.RingTail + 1);
      mpuState.LastMidiByte = mpuState.ReceiveRing[tail];
      StoreIndex(mpuState.RingTail, tail);
      return;
    }
  }
  // Nothing for 1 s. A card that has gone reads like an empty slot.
  if (pc::PortIn(kMpuStatusPort) == kEmptySlot) MpuNotFound();
  mpuState.MpuReadTimedOut = 1;
}

void MpuPushByte(uint8_t byte) {
  // 256 bytes hold the largest message; nothing is written past the stack.
  if (mpuState.StackTop >= static_cast<int16_t>(sizeof mpuState.SendStack) - 1) return;
  ++mpuState.StackTop;
  mpuState.SendStack[mpuState.StackTop] = byte;
}

void MpuCommand(uint8_t command) {
  if (!mpuState.MpuPresent) return;
  mpuState.LastMidiByte = 0xFF;
  if (!WaitUntilReady(mpuState.MpuTimeout)) MpuNotFound();
  pc::PortOut(kMpuStatusPort, command);
  pc::Delay(30);
  for (uint32_t n = 0; mpuState.LastMidiByte != kMpuAck; ++n) {
    if (n >= kMpuAckPolls) MpuNotFound();
    if (MpuDataReady()) MpuReadByte();
  }
}

void MpuSendStacked(uint8_t command) {
  if (!mpuState.MpuPresent) return;
  if (!WaitUntilReady(kMpuBusyPolls)) MpuNotFound();
  const uint8_t headBefore = LoadIndex(mpuState.RingHead);
  pc::PortOut(kMpuStatusPort, command);
  // A fresh acknowledge, the newest byte in the ring; it is left there.
  for (uint32_t n = 0;; ++n) {
    const uint8_t head = LoadIndex(mpuState.RingHead);
    if (head != headBefore && mpuState.ReceiveRing[head] == kMpuAck) break;
    if (n >= kMpuAckPolls) MpuNotFound();
    pc::PollPause();
  }
  for (int16_t i = mpuState.StackTop; i >= 0; --i) {
    if (!WaitUntilReady(kMpuBusyPolls)) MpuNotFound();
    pc::PortOut(kMpuDataPort, mpuState.SendStack[i]);
  }
  mpuState.StackTop = kMpuStackEmpty;
}

void MpuThruForward() {
  if (!mpuState.MpuPresent || mpuState.FullThruOn || mpuState.CurrentChannel >= 16) return;
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(mpuState.LastMidiByte);
  MpuPushByte(monitorState.InputData1);
  MpuPushByte(static_cast<uint8_t>(monitorState.RunningStatus - monitorState.RunningStatus % 16 +
                                   mpuState.CurrentChannel));
  MpuSendStacked(kMpuSendData);
  monitorState.InputChannel = mpuState.CurrentChannel;
}

void MpuDetect() {
  if (!WaitUntilReady(mpuState.MpuTimeout)) {
    mpuState.MpuPresent = 0;
    return;
  }
  pc::PortOut(kMpuStatusPort, kMpuReset);
  pc::Delay(60);
  if (MpuDataReady()) {
    MpuReadByte();
  } else {
    mpuState.MpuPresent = 0;
  }
  MpuCommand(kMpuReset);
}

void MpuNotFound() {
  bgi::ClearDevice();
  MpuRemove();
  ReturnToTextScreen();
  pc::ConsoleGotoXY(2, 1);
  pc::ConsoleWrite("**  MPU-401 not found  **    ( press any key to exit ) ");
  pc::ReadKey();
  if (pc::KeyPressed()) pc::ReadKey();  // the scan code of an extended key
  pc::Exit(0);
}

void MpuChannelThruMode() {
  if (!mpuState.MpuPresent) return;
  for (uint8_t command : {uint8_t{0x33}, uint8_t{0x88}, uint8_t{0x81}, uint8_t{0x90}})
    MpuCommand(command);
  mpuState.FullThruOn = 0;
}

void MpuFullThruMode() {
  if (!mpuState.MpuPresent) return;
  for (uint8_t command : {uint8_t{0x89}, uint8_t{0x82}, uint8_t{0x91}}) MpuCommand(command);
  mpuState.FullThruOn = 1;
}

// The I/O ports, the 8259, the interrupt vector table and the BIOS data area.
#include "platform/machine.h"

namespace pc {

namespace {
constexpr uint16_t kPicCommand = 0x20, kPicMask = 0x21;
constexpr uint8_t kEndOfInterrupt = 0x20;
}  // namespace

uint8_t PortIn(uint16_t port) {
  Machine& m = TheMachine();
  if (port == kPicMask) return m.pic.mask;
  if (m.card && m.card->Claims(port)) return m.card->In(port);
  return 0xFF;  // nothing answers on the bus
}

void PortOut(uint16_t port, uint8_t value) {
  Machine& m = TheMachine();
  if (port == kPicMask) {
    m.pic.mask = value;
  } else if (port == kPicCommand) {
    // A non-specific end of interrupt clears the highest-priority line in service.
    if (value == kEndOfInterrupt && m.pic.inService) m.pic.inService &= m.pic.inService - 1;
  } else if (m.card && m.card->Claims(port)) {
    m.card->Out(port, value);
  }
}

InterruptHandler GetIntVec(uint8_t vector) {
  return TheMachine().vectors[vector];
}

void SetIntVec(uint8_t vector, InterruptHandler handler) {
  TheMachine().vectors[vector] = handler;
}

uint8_t PeekBios(uint16_t offset) {
  return TheMachine().biosData[offset & 0xFF];
}

void PokeBios(uint16_t offset, uint8_t value) {
  TheMachine().biosData[offset & 0xFF] = value;
}

}  // namespace pc

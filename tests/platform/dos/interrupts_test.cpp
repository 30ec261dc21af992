// The interrupt vector 0Ah, the 8259 and the I/O ports without a card.
#include <gtest/gtest.h>

#include "tests/platform/pc_harness.h"

namespace {

int calls = 0;
void Irq2Handler() {
  ++calls;
  pc::PortOut(0x20, 0x20);  // end of interrupt
}
void Irq2HandlerWithoutEoi() {
  ++calls;
}
void Other() {}

TEST(Interrupts, AHandlerOnVector0AIsCalledForIrq2OnlyWhileUnmasked) {
  pctest::ScratchDir dir;
  std::vector<int> seen;
  pc::InterruptHandler before = nullptr, restored = nullptr;
  pctest::RunHeadless("", [&] {
    calls = 0;
    before = pc::GetIntVec(0x0A);
    pc::SetIntVec(0x0A, Irq2Handler);
    EXPECT_EQ(pc::GetIntVec(0x0A), &Irq2Handler);
    EXPECT_TRUE(pc::PortIn(0x21) & 0x04) << "IRQ 2 starts masked";

    pc::RaiseIrq(2);
    pc::Delay(1);
    seen.push_back(calls);  // masked: not called
    pc::PortOut(0x21, pc::PortIn(0x21) & ~0x04);
    pc::Delay(1);
    seen.push_back(calls);  // unmasked: the waiting request is served
    pc::RaiseIrq(2);
    pc::PollPause();
    seen.push_back(calls);  // and each new one
    pc::PortOut(0x21, pc::PortIn(0x21) | 0x04);
    pc::RaiseIrq(2);
    pc::Delay(1);
    seen.push_back(calls);  // masked again

    // Without the end of interrupt, the line stays in service.
    pc::SetIntVec(0x0A, Irq2HandlerWithoutEoi);
    pc::PortOut(0x21, pc::PortIn(0x21) & ~0x04);
    pc::Delay(1);
    seen.push_back(calls);
    pc::RaiseIrq(2);
    pc::Delay(1);
    seen.push_back(calls);
    pc::PortOut(0x20, 0x20);
    pc::Delay(1);
    seen.push_back(calls);

    pc::PortOut(0x21, pc::PortIn(0x21) | 0x04);
    pc::SetIntVec(0x0A, before);
    restored = pc::GetIntVec(0x0A);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 3, 3, 4}));
  EXPECT_EQ(restored, before);
  (void)Other;
}

TEST(Ports, WithoutACardTheMpuStatusReadsFF) {
  pctest::ScratchDir dir;
  uint8_t status = 0, data = 0;
  pctest::RunHeadless("", [&] {
    status = pc::PortIn(0x331);
    data = pc::PortIn(0x330);
    pc::PortOut(0x331, 0xFF);  // nobody takes it
  });
  EXPECT_EQ(status, 0xFF);
  EXPECT_EQ(data, 0xFF);
}

}  // namespace

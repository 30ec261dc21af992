/*
 * Checks that blocks taken from the machine's heap reduce what it can give, and that freeing them
 * restores its full size.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"

namespace {

TEST(Memory, BlocksComeFromAFixedHeapAndJoinWhenFreed) {
  // The machine is shared between tests, so a new heap is needed for the full-size check to hold.
  pc::TheMachine().heap = pc::Heap{};
  ASSERT_EQ(pc::MaxAvail(), pc::kHeapBytes);
  void* a = pc::GetMem(32768);
  void* b = pc::GetMem(1000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pc::GetMem(pc::kHeapBytes), nullptr) << "more than the heap holds";
  pc::FreeMem(a, 32768);
  pc::FreeMem(b, 1000);
  EXPECT_EQ(pc::MaxAvail(), pc::kHeapBytes) << "freed blocks join again";
}

}  // namespace

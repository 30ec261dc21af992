// What switching off would lose: each kind of unsaved work against the
// copies kept when the set-up and the banks were loaded or saved and when
// the timbre was copied.
#include "model/unsaved_work.h"

#include <gtest/gtest.h>

#include <functional>

#include "frame/startup.h"
#include "model/memory_image.h"
#include "platform/machine.h"

namespace {

// Checks which kinds of unsaved work are reported after changes to the set-up, the two banks and
// the copied timbre. The fixture gives each test a new heap, a timbre store and a cleared image.
// The tests fill these, take the kept copies with the Keep functions, change something and compare
// the bit mask from UnsavedWork with the kinds expected. The Keep calls must come after the
// filling and before the change, since they set what later changes are measured against.
class UnsavedWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::TheMachine().heap = pc::Heap{};
    ResetAllSubsystems();
    // A failed allocation ends the test here, before its body could use the store.
    ASSERT_TRUE(AllocateTimbreStore());
    ClearMemoryImage();
  }
  // GoogleTest calls this even when SetUp failed.
  void TearDown() override { ReleaseTimbreStore(); }
};

// A set-up and two banks as a load leaves them: kept.
void LoadedAndKept() {
  ClearMemoryImage();
  // Later values overwrite earlier ones, so the nine programs end up different and not zero: index
  // 0 holds 126, index 1 holds 127 and index 8 holds 125.
  for (int i = 0; i < 128; ++i) modelState.image.partProgram[i % 9] = static_cast<uint8_t>(i);
  modelState.image.systemArea.masterVolume = 100;
  for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
    StoreSlot(1, slot).timbre.common.name[0] = 'A';
    StoreSlot(2, slot).timbre.common.name[0] = 'B';
  }
  KeepSetUp();
  KeepBank(1);
  KeepBank(2);
}

TEST_F(UnsavedWorkTest, NothingIsLostBeforeASetUpExists) {
  // The empty image before INITIALIZE: nothing kept, nothing to lose, also
  // through the PC's probe as the start-up installs it.
  modelState.image.systemArea.masterVolume = 3;
  // Copies kept by an earlier test must be gone by now, or this change would be reported.
  StoreSlot(1, 1).timbre.common.name[0] = 'A';
  EXPECT_EQ(UnsavedWork(false), 0);
  EXPECT_EQ(pc::UnsavedWorkNow(), 0);
}

TEST_F(UnsavedWorkTest, EachKindOfChangeIsReportedUntilItIsKeptAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool copyHeld;
    uint8_t lost;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, true, 0},
      {"a part's level", [] { ++modelState.image.partSetup[3].outputLevel; }, false, kUnsavedSetUp},
      {"a byte changed and changed back",
       [] {
         // Up and down again leaves the old value, so the report must come from comparing
         // contents, not from a flag set on writing.
         ++modelState.image.systemArea.masterVolume;
         --modelState.image.systemArea.masterVolume;
       },
       false, 0},
      {"the last rhythm key", [] { modelState.image.rhythmSetup[63].panpot ^= 1; }, false,
       kUnsavedSetUp},
      {"a program of part 8", [] { modelState.image.partProgram[7] ^= 1; }, false, kUnsavedSetUp},
      {"a file name is not the set-up", [] { modelState.image.systemFileName.assign("OTHER"); },
       false, 0},
      {"a timbre of bank 1", [] { StoreSlot(1, 64).timbre.partial[3].tvaLevel ^= 1; }, false,
       kUnsavedBank1},
      {"a timbre of bank 2", [] { StoreSlot(2, 1).timbre.common.name[0] ^= 1; }, false,
       kUnsavedBank2},
      {"a slot's message bytes are not its timbre",
       [] {
         StoreSlot(2, 5).checksum ^= 1;
         StoreSlot(2, 5).deviceId ^= 1;
       },
       false, 0},
      {"the copy edited", [] { modelState.CurrentTimbre.timbre.common.envMode ^= 1; }, true,
       kUnsavedCopy},
      {"the copy edited, but released", [] { modelState.CurrentTimbre.timbre.common.envMode ^= 1; },
       false, 0},
      {"everything at once",
       [] {
         modelState.image.systemArea.reverbMode ^= 1;
         StoreSlot(1, 2).timbre.common.structure12 ^= 1;
         StoreSlot(2, 63).timbre.partial[0].wgPcmWave ^= 1;
         modelState.CurrentTimbre.timbre.partial[2].tvfCutoff ^= 1;
       },
       true, kUnsavedSetUp | kUnsavedBank1 | kUnsavedBank2 | kUnsavedCopy},
  };
  for (const Case& c : cases) {
    // Sets everything up anew, so that no case sees the change of the one before.
    LoadedAndKept();
    // The copy must equal its original before the change, so it is filled before KeepCopyOriginal.
    modelState.CurrentTimbre = StoreSlot(1, 1);
    KeepCopyOriginal();
    c.change();
    EXPECT_EQ(UnsavedWork(c.copyHeld), c.lost) << c.what;
    // Kept again (a save): nothing is lost any more.
    KeepSetUp();
    KeepBank(1);
    KeepBank(2);
    KeepCopyOriginal();
    // Asked with the same copyHeld as before, so a 0 here comes from the renewed copies and not
    // from a released timbre.
    EXPECT_EQ(UnsavedWork(c.copyHeld), 0) << c.what << ", then kept";
  }
}

TEST_F(UnsavedWorkTest, KeepingOneBankLeavesTheOthersChanges) {
  LoadedAndKept();
  StoreSlot(1, 9).timbre.common.name[3] ^= 1;
  StoreSlot(2, 9).timbre.common.name[3] ^= 1;
  ++modelState.image.systemArea.masterTune;
  KeepBank(1);
  // Only the bit of bank 1 has gone; each Keep call below clears one more.
  EXPECT_EQ(UnsavedWork(false), kUnsavedSetUp | kUnsavedBank2);
  KeepBank(2);
  EXPECT_EQ(UnsavedWork(false), kUnsavedSetUp);
  KeepSetUp();
  EXPECT_EQ(UnsavedWork(false), 0);
}

}  // namespace

// Loads and saves keep what they read or wrote: afterwards that part of the
// work is no longer reported as unsaved, and the others still are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/file_dialogs.h"
#include "model/unsaved_work.h"
#include "platform/machine.h"
#include "tests/files/files_harness.h"

namespace {

using namespace filestest;

// Keeps all three parts, changes one byte in each so that all count as unsaved, runs a dialog from
// a key script, and checks which parts are still unsaved.
TEST(UnsavedFiles, ALoadOrASaveKeepsWhatItReadOrWrote) {
  struct Case {
    const char* what;
    std::string script;
    std::function<void()> dialog;
    // The bits that must still be set once the dialog has closed.
    uint8_t lostAfter;
  };
  constexpr uint8_t kAll = kUnsavedSetUp | kUnsavedBank1 | kUnsavedBank2;
  const std::string save = "wait 100\nkey S\nwait 100\ntype song\nkey Enter\n";
  const std::string load = "wait 100\nkey L\nwait 100\ntype song\nkey Enter\n";
  const Case cases[] = {
      {"bank 1 saved", save,
       [] {
         modelState.CurrentBank = 1;
         SaveBankDialog();
       },
       kUnsavedSetUp | kUnsavedBank2},
      {"bank 2 saved on a full disk: nothing kept", save,
       [] {
         modelState.CurrentBank = 2;
         // Less than the 16384 bytes of a bank file, so the save cannot be completed and must not
         // clear the bank's bit.
         pc::TheMachine().diskFreeBytes = 8000;
         SaveBankDialog();
       },
       kAll},
      {"the set-up saved, with bank 2", save, SaveSystemDialog, kUnsavedBank1},
      {"a bank loaded into bank 2", load,
       [] {
         modelState.CurrentBank = 2;
         LoadBankDialog();
       },
       kUnsavedSetUp | kUnsavedBank1},
      {"the save given up with Esc", "wait 100\nkey Esc\n", SaveSystemDialog, kAll},
  };
  for (const Case& c : cases) {
    Disk disk;
    // 64 slots of 256 bytes, the file that the load case finds when it types "song".
    disk.Write("SONG.BNK", std::vector<uint8_t>(16384, 0x20));
    uint8_t before = 0, after = 0;
    const Outcome run = RunOnDisk(disk, c.script, [&] {
      ClearMemoryImage();
      for (uint8_t slot = 1; slot <= kSlotsPerBank; ++slot) {
        StoreSlot(1, slot).timbre.common.name[0] = 'A';
        StoreSlot(2, slot).timbre.common.name[0] = 'B';
      }
      for (uint8_t& b : modelState.image.partProgram) b = 1;
      // Keeping comes after the filling and before the changes below: only what differs from the
      // kept state counts as unsaved.
      KeepSetUp();
      KeepBank(1);
      KeepBank(2);
      modelState.image.partProgram[2] = 9;
      StoreSlot(1, 7).timbre.common.name[1] = 'x';
      StoreSlot(2, 8).timbre.common.name[1] = 'y';
      before = UnsavedWork(false);
      c.dialog();
      after = UnsavedWork(false);
    });
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.LogText();
    // Without this, a bit that was never set would pass for one that the dialog cleared.
    EXPECT_EQ(before, kAll) << c.what;
    EXPECT_EQ(after, c.lostAfter) << c.what;
  }
}

}  // namespace

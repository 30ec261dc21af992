// The converter's use of the program's memory image.
#include "syx/tool_image.h"

#include "midi/exclusive.h"
#include "syx/byte_runs.h"

namespace {

TimbreStoreBlock toolStore;

}  // namespace

void StartToolImage() {
  modelState = MemoryImageState{};
  modelState.TimbreStore = &toolStore;
  ClearMemoryImage();
}

void StartToolImageAsModuleStarts() {
  // Made once: the defaults are set byte by byte, which costs more than a
  // whole import; later starts copy them.
  struct Start {
    SystemImage image;
    TimbreSlot emptySlot;
  };
  static const Start start = [] {
    StartToolImage();
    ResetToDefaults();
    return Start{modelState.image, StoreSlot(2, 1)};
  }();
  modelState = MemoryImageState{};
  modelState.image = start.image;
  modelState.TimbreStore = &toolStore;
  for (TimbreSlot& slot : toolStore.slot) slot = start.emptySlot;
}

uint8_t& ImageSetUpByte(ImageArea item, unsigned number, unsigned index) {
  SystemImage& image = modelState.image;
  const int i = static_cast<int>(index);
  switch (item) {
    case ImageArea::PartSetup:
      return image.partSetup[number - 1][i];
    case ImageArea::RhythmKey:
      return image.rhythmSetup[number - kFirstRhythmKey][i];
    case ImageArea::PatchMemory:
      return image.patchMemory[number][i];
    default:
      return image.systemArea[i];
  }
}

void FillSlotAsModuleSends(uint8_t slot, const uint8_t* timbre) {
  TimbreSlot& s = StoreSlot(2, slot);
  CopyFromBytes(s.timbre, std::span<const uint8_t, kTimbreBytes>(timbre, kTimbreBytes));
  FrameSlotAsModuleSends(s, slot, syxscan::SumOfBytes(timbre, kTimbreBytes));
}

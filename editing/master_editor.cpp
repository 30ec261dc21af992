// The master editor: reverb mode, time and level, master tune and master
// volume, each one byte of the module's system area (10 00 00 + index).
#include <cstddef>
#include <string>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "model/addresses.h"
#include "model/tables.h"

namespace {

constexpr int16_t kVolumeField = 4;

// Mode, time, level, tune, volume.
constexpr FieldStep kMasterSteps[] = {{kind::kSystemTo3, offsetof(SystemArea, reverbMode)},
                                      {kind::kSystemTo7, offsetof(SystemArea, reverbTime)},
                                      {kind::kSystemTo7, offsetof(SystemArea, reverbLevel)},
                                      {kind::kSystemTo127, offsetof(SystemArea, masterTune)},
                                      {kind::kSystemTo100, offsetof(SystemArea, masterVolume)}};

void ShowPage() {
  ShowMasterPage();
  ShowMasterValues();
}

}  // namespace

void EditMaster() {
  const std::string prompt = ArrowPrompt("MASTER EDIT");
  RunFieldLoop({
      // Every value stands on row 11, so a click on mouse row 10 selects.
      .Layout = {.Columns = MasterFieldColumns, .FixedRow = kMasterFieldRow},
      .Prompt = prompt,
      .EntryField = kVolumeField,
      .LastField = kVolumeField,
      .ExclusiveArea = kAreaSystem,
      .ShowPage = ShowPage,
      .DrawValue = ShowMasterValue,
      .Steps = kMasterSteps,
  });
}

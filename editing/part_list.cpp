// The live texts of the system screen that belong to the parts and the
// master section: the timbre names, the parts list, the part cursor and the
// five master values.
#include <algorithm>
#include <string>
#include <string_view>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "midi/exclusive.h"
#include "midi/monitor_state.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "mouse/mouse.h"
#include "screen/parts_list_cells.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kRhythmPart = 9;
constexpr int16_t kMasterRow = 11;

// The timbre a group and number choose, as the pages show it: a memory
// timbre with its star, a preset after a blank. A group byte above 3 counts
// as a memory group, as TimbreName reads it.
void ShowChosenTimbre(int16_t column, int16_t row, uint8_t group, uint8_t number) {
  if (TimbreIsMemory(std::min<uint8_t>(group, 3))) {
    ShowMemoryTimbreName(static_cast<uint8_t>(number % kSlotsPerBank), column, row);
  } else {
    PutText(column, row, 0, " " + TimbreName(group, number));
  }
}

}  // namespace

void ShowMemoryTimbreName(uint8_t slot, int16_t column, int16_t row) {
  PutText(column, row, 0, "*" + SlotName(2, static_cast<uint8_t>(slot % kSlotsPerBank + 1)));
}

void ShowPatchTimbreName(int16_t column, int16_t row, uint8_t program) {
  const PatchRecord& patch = modelState.image.patchMemory[program % kProgramCount];
  ShowChosenTimbre(column, row, patch.timbreGroup, patch.timbreNumber);
}

void ShowPartTimbreName(uint8_t part, int16_t row) {
  if (part == kRhythmPart) {
    PutText(kPartNameColumn, row, 0, " Rhythm    ");
    return;
  }
  const PartSetup& setup = modelState.image.partSetup[part - 1];
  ShowChosenTimbre(kPartNameColumn, row, setup.patch.timbreGroup, setup.patch.timbreNumber);
}

void PutPartTimbreText(uint8_t part, std::string_view name) {
  PutText(kPartNameColumn, PartListRow(part), 0, " " + std::string(name));
}

void ShowSentPartTimbre(unsigned part) {
  if (!monitorState.SystemPageShown) return;
  std::string name;
  for (uint8_t c : modelState.CurrentTimbre.timbre.common.name) name += static_cast<char>(c);
  PutPartTimbreText(static_cast<uint8_t>(part), name);
}

void ShowPartLine(uint8_t part) {
  const SystemImage& image = modelState.image;
  const int16_t row = PartListRow(part);
  ShowPartTimbreName(part, row);
  if (part != kRhythmPart)
    PutNumber(kPartProgramColumn, row, 0, static_cast<int16_t>(image.partProgram[part - 1] + 1));
  PutText(kPartChannelColumn, row, 0,
          TableEntry(ChannelNames, image.systemArea.midiChannel[part - 1]));
  PutNumber(kPartLevelColumn, row, 0, image.partSetup[part - 1].outputLevel);
}

void ShowAllPartLines() {
  for (uint8_t part = 1; part <= kPartCount; ++part) ShowPartLine(part);
}

void MarkPart(bool on) {
  EditingState& e = editingState;
  if (!on) {
    HideFieldCursor(kPartCursorWindow);
    return;
  }
  SendAllNotesOff();  // on the channel of the part selected until now
  mpuState.CurrentChannel = modelState.image.systemArea.midiChannel[modelState.CurrentPart - 1];
  const ToolkitState& t = toolkitState;
  if (e.MasterSelected) {
    // The top title bars of the master section.
    const int16_t top = RowY(9);
    DefineWindow(kPartCursorWindow, 40, top, 77, static_cast<int16_t>(top + t.TitleBarHeight));
  } else {
    // The part's number key: its band is centred on row 2 x part + 1.
    const int band = 2 * t.CellHeight;
    DefineWindow(kPartCursorWindow, 0,
                 static_cast<int16_t>(band * modelState.CurrentPart - t.CellHeight / 2), 1,
                 static_cast<int16_t>(band * (modelState.CurrentPart + 1) - t.CellHeight / 2));
  }
  SelectWindow(kPartCursorWindow);
  if (!e.CursorShown) {
    MouseHide();
    InvertWindowArea();
    MouseShow();
  }
  e.CursorShown = true;
  if (!mpuState.FullThruOn) ShowStatusPanel();
}

void ShowPatchValue(const PatchRecord& patch, int16_t byte, int16_t column, int16_t row) {
  switch (byte) {
    case 2:
      PutNumber(column, row, 0, static_cast<int16_t>(patch.keyShift - 24));
      break;
    case 3:
      PutNumber(column, row, 0, static_cast<int16_t>(patch.fineTune - 50));
      break;
    case 4:
      PutNumber(column, row, 0, patch.benderRange);
      break;
    case 5:
      PutText(column, row, 0, TableEntry(AssignModeNames, patch.assignMode));
      break;
    case 6:
      PutText(column, row, 0, TableEntry(OffOnNames, patch.reverbSwitch));
      break;
    default:
      break;
  }
}

std::string MasterTuneText(uint8_t tune) {
  // Tenths of a hertz: 427.4 Hz at 0, 440.0 at 63, 452.8 at 127.
  const int16_t tenths = static_cast<int16_t>(tune * 2 + 4274);
  return NumberText(static_cast<int16_t>(tenths / 10), 3) + "." +
         NumberText(static_cast<int16_t>(tenths % 10), 2);
}

// The master editor draws one of these at a time; the system page all five.
void ShowMasterValue(int16_t field) {
  const SystemArea& sys = modelState.image.systemArea;
  const int16_t column = MasterFieldColumns[static_cast<size_t>(std::clamp<int16_t>(field, 0, 4))];
  switch (field) {
    case 0:
      PutText(column, kMasterRow, 0, TableEntry(ReverbModeNames, sys.reverbMode));
      break;
    case 1:
      PutNumber(column, kMasterRow, 0, sys.reverbTime);
      break;
    case 2:
      PutNumber(column, kMasterRow, 0, sys.reverbLevel);
      break;
    case 3:
      PutText(column, kMasterRow, 0, MasterTuneText(sys.masterTune));
      break;
    case 4:
      PutNumber(column, kMasterRow, 0, sys.masterVolume);
      break;
    default:
      break;
  }
}

void ShowMasterValues() {
  for (int16_t field = 0; field < 5; ++field) ShowMasterValue(field);
}

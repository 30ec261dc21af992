// The part editor: one melodic part's program, channel, reserve, level and
// pan, and the seven patch bytes of the program it plays, on the program map
// page. A patch byte goes to the part's temporary patch and to the patch
// memory entry, so that the module and both image copies agree.
#include <string>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "monitor/input_monitor.h"
#include "screen/parts_list_cells.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace {

enum Field : int16_t {
  kProgram,
  kChannel,
  kReserve,
  kLevel,
  kPan,
  kBank,
  kNumber,
  kKeyShift,
  kFineTune,
  kBendRange,
  kAssign,
  kReverb,
};
constexpr int16_t kLastField = kReverb;
constexpr uint8_t kLastProgram = 127;

// The kinds of the patch fields BANK..REVERB, on bytes 0..6 of the patch:
// timbre group and number, key shift, fine tune, bender range, assign mode,
// reverb switch.
constexpr int16_t kPatchKinds[] = {kind::kPartTo2,   kind::kPartTo63, kind::kPartTo48,
                                   kind::kPartTo100, kind::kPartTo24, kind::kPartTo3,
                                   kind::kPartTo1};

PartSetup& Part() {
  return modelState.image.partSetup[editingState.EditedPart - 1];
}
PatchRecord& Patch() {
  return modelState.image.patchMemory[editingState.EditedProgram % kProgramCount];
}

int16_t Column(int16_t field) {
  return PartFieldPositions[static_cast<size_t>(field)].column;
}
int16_t Row(int16_t field) {
  return PartFieldPositions[static_cast<size_t>(field)].row;
}

void ShowPage() {
  EditingState& e = editingState;
  SaveUnder(kSystemPageSlot);
  ShowProgramMapPage();
  monitorState.PartEditorOpen = 1;
  e.PartRow = PartListRow(e.EditedPart);
}

void BeginPass() {
  EditingState& e = editingState;
  exclusiveState.ExclusiveArea = kAreaPatchTemporary;
  e.EditedProgram = modelState.image.partProgram[e.EditedPart - 1];
  // Audition and thru follow the edited part's channel.
  mpuState.CurrentChannel = modelState.image.systemArea.midiChannel[e.EditedPart - 1];
}

// The program, the timbre it chooses and the part's line in the parts list.
void DrawProgram() {
  const EditingState& e = editingState;
  const PatchRecord& patch = Patch();
  const int16_t shown = static_cast<int16_t>(e.EditedProgram + 1);
  PutNumber(Column(kProgram), Row(kProgram), 0, shown);
  PutText(Column(kBank), Row(kBank), 0, TableEntry(TimbreGroupNames, patch.timbreGroup));
  PutNumber(Column(kNumber), Row(kNumber), 0, static_cast<int16_t>(patch.timbreNumber + 1));
  ShowPartTimbreName(e.EditedPart, e.PartRow);
  PutNumber(kPartProgramColumn, e.PartRow, 0, shown);
  ShowPatchTimbreName(65, 14, e.EditedProgram);
}

void DrawPartField(int16_t field) {
  EditingState& e = editingState;
  const SystemArea& sys = modelState.image.systemArea;
  const int16_t column = Column(field), row = Row(field);
  switch (field) {
    case kChannel:
      PutText(column, row, 0,
              " " + std::string(TableEntry(ChannelNames, sys.midiChannel[e.EditedPart - 1])));
      if (e.StatusRedrawDue) {
        ShowStatusPanel();  // the new channel
        e.StatusRedrawDue = 0;
      }
      if (!e.RedrawAll) ShowPartLine(e.EditedPart);
      break;
    case kReserve:
      PutNumber(column, row, 0, sys.partialReserve[e.EditedPart - 1]);
      break;
    case kLevel:
      PutNumber(column, row, 0, Part().outputLevel);
      if (!e.RedrawAll) PutNumber(kPartLevelColumn, e.PartRow, 0, Part().outputLevel);
      break;
    case kPan:
      PutNumber(column, row, 0, Part().panpot);
      break;
    default:
      break;
  }
}

void DrawValue(int16_t field) {
  const PatchRecord& patch = Patch();
  const int16_t column = Column(field), row = Row(field);
  switch (field) {
    case kProgram:
    case kBank:
    case kNumber:
      DrawProgram();
      break;
    case kChannel:
    case kReserve:
    case kLevel:
    case kPan:
      // Not during the redraw that follows a program change: these are the
      // part's own and did not change.
      if (!editingState.SkipPartFields) DrawPartField(field);
      break;
    default:
      if (field >= kKeyShift && field <= kLastField)
        ShowPatchValue(patch, static_cast<int16_t>(field - kBank), column, row);
      break;
  }
}

// BANK and NUMBER are drawn with the program.
int16_t NextRedrawField(int16_t field) {
  return static_cast<int16_t>(field == kPan ? kKeyShift : field + 1);
}

void AfterRedraw(bool) {
  editingState.SkipPartFields = 0;
}

// A program change for this part received from outside: everything again.
bool AfterInput() {
  EditingState& e = editingState;
  if (!monitorState.PartProgramChanged) return false;
  e.RedrawReturnField = e.CurrentField;
  e.CurrentField = kProgram;
  monitorState.PartProgramChanged = 0;
  e.RedrawAll = true;
  return true;
}

// A program change only: the part takes the program's patch, keeps its level
// and pan, and the module does the same on receiving the change.
void StepProgram() {
  EditingState& e = editingState;
  const uint8_t before = e.EditedProgram;
  e.WorkValue = e.EditedProgram;
  ClampStep(0, kLastProgram);
  e.EditedProgram = static_cast<uint8_t>(e.WorkValue);
  NoteProgram(e.EditedPart, before, e.EditedProgram);
  SendProgramChange(e.EditedProgram, mpuState.CurrentChannel);
  Part().patch = Patch();
  modelState.image.partProgram[e.EditedPart - 1] = e.EditedProgram;
  e.PendingStep = 0;
  e.RedrawReturnField = kProgram;
  e.RedrawAll = true;
  e.SkipPartFields = 1;
}

// A patch byte: stepped from the part's temporary byte, then sent again to
// the program's patch memory entry and stored in both copies.
void StepPatchByte(int16_t field) {
  EditingState& e = editingState;
  const int16_t byte = static_cast<int16_t>(field - kBank);
  // One change of two bytes: the part's and the patch memory's.
  BeginUndoGroup();
  StepParameter(kPatchKinds[byte], byte);
  const MtAddress memory =
      MemoryAddress(ImageArea::PatchMemory, e.EditedProgram, static_cast<unsigned>(byte));
  SendDt1Byte(memory, static_cast<uint8_t>(e.WorkValue));
  const uint8_t before = Patch()[byte];
  Patch()[byte] = static_cast<uint8_t>(e.WorkValue);
  Part()[byte] = static_cast<uint8_t>(e.WorkValue);
  NoteSetUpByte(memory, before);
  EndUndoGroup();
}

void ApplyStep(int16_t field) {
  switch (field) {
    case kProgram:
      StepProgram();
      break;
    case kChannel:
      StepParameter(kind::kSystemTo16,
                    static_cast<int16_t>(kFirstChannelByte + editingState.EditedPart - 1));
      editingState.StatusRedrawDue = 1;
      break;
    case kReserve:
      StepReservesAndRedraw(static_cast<int16_t>(kFirstReserveByte + editingState.EditedPart - 1),
                            kReserve, ShowProgramMapPage, ArrowPrompt("PART EDIT"));
      break;
    case kLevel:
      StepParameter(kPartLevelStep.Kind, kPartLevelStep.Index);
      break;
    case kPan:
      StepParameter(kPartPanStep.Kind, kPartPanStep.Index);
      break;
    default:
      if (field >= kBank && field <= kLastField) StepPatchByte(field);
      break;
  }
}

void Leave() {
  monitorState.PartEditorOpen = 0;
}

}  // namespace

void EditPart(uint8_t part) {
  EditingState& e = editingState;
  // The part-level steps change CurrentPart's set-up: the two must agree.
  modelState.CurrentPart = part;
  e.EditedPart = part;
  const std::string prompt = ArrowPrompt("PART EDIT");
  RunFieldLoop({
      .Layout = {.Cells = PartFieldPositions},
      .Prompt = prompt,
      .EntryField = kProgram,
      .LastField = kLastField,
      .ExclusiveArea = kAreaPatchTemporary,
      .RedrawAllOnEntry = true,
      .ShowPage = ShowPage,
      .BeginPass = BeginPass,
      .DrawValue = DrawValue,
      .NextRedrawField = NextRedrawField,
      .AfterRedraw = AfterRedraw,
      .AfterInput = AfterInput,
      .ApplyStep = ApplyStep,
      .Leave = Leave,
  });
}

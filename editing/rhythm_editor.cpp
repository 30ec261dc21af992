// The rhythm editor: the rhythm part's channel, reserve, level and patch
// bytes, and the rhythm setup of keys 24 to 87 one key at a time (its timbre,
// level, pan and reverb switch), on the rhythm setup page.
#include <cstddef>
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
#include "toolkit/toolkit.h"

namespace {

enum Field : int16_t {
  kChannel,
  kReserve,
  kLevel,
  kKey,
  kTimbre,
  kKeyLevel,
  kKeyPan,
  kKeyReverb,
  kKeyShift,
  kFineTune,
  kBendRange,
  kAssign,
};
constexpr int16_t kLastField = kAssign;
constexpr uint8_t kRhythmPart = 9;
constexpr int16_t kLastRhythmKey = kFirstRhythmKey + kRhythmKeyCount - 1;  // 87
constexpr int16_t kTimbreNameColumn = 46;  // the name starts left of the field's cell

// The rhythm part's fields on its temporary patch, and the key fields'
// limits on their byte of the key's setup.
constexpr FieldStep kPatchSteps[] = {{kind::kPartTo48, offsetof(PatchRecord, keyShift)},
                                     {kind::kPartTo100, offsetof(PatchRecord, fineTune)},
                                     {kind::kPartTo24, offsetof(PatchRecord, benderRange)},
                                     {kind::kPartTo3, offsetof(PatchRecord, assignMode)}};
constexpr int16_t kKeyLimits[] = {kRhythmTimbreOff, 100, 14, 1};

PartSetup& RhythmPart() {
  return modelState.image.partSetup[kRhythmPart - 1];
}
RhythmKey& Key() {
  return modelState.image.rhythmSetup[editingState.CurrentRhythmKey - kFirstRhythmKey];
}

int16_t Column(int16_t field) {
  return RhythmFieldPositions[static_cast<size_t>(field)].column;
}
int16_t Row(int16_t field) {
  return RhythmFieldPositions[static_cast<size_t>(field)].row;
}

void ShowPage() {
  monitorState.PartEditorOpen = 1;
  ShowRhythmSetupPage();
}

// The whole line of the current key.
void DrawKeyLine() {
  const RhythmKey& key = Key();
  const int16_t row = Row(kKey);
  PutNumber(Column(kKey), row, 0, editingState.CurrentRhythmKey);
  if (key.timbre < kSlotsPerBank) {
    ShowMemoryTimbreName(key.timbre, kTimbreNameColumn, row);
  } else {
    PutText(kTimbreNameColumn, row, 0, " " + std::string(RhythmSoundName(key.timbre)));
  }
  PutNumber(Column(kKeyLevel), row, 0, key.outputLevel);
  PutNumber(Column(kKeyPan), row, 0, key.panpot);
  PutText(Column(kKeyReverb), row, 0, TableEntry(OffOnNames, key.reverbSwitch));
}

void DrawValue(int16_t field) {
  const SystemArea& sys = modelState.image.systemArea;
  const PartSetup& part = RhythmPart();
  const int16_t column = Column(field), row = Row(field);
  switch (field) {
    case kChannel:
      PutText(column, row, 0,
              " " + std::string(TableEntry(ChannelNames, sys.midiChannel[kRhythmPart - 1])));
      ShowStatusPanel();
      break;
    case kReserve:
      PutNumber(column, row, 0, sys.partialReserve[kRhythmPart - 1]);
      break;
    case kLevel:
      PutNumber(column, row, 0, part.outputLevel);
      ShowPartLine(kRhythmPart);
      break;
    case kKey:
    case kTimbre:
    case kKeyLevel:
    case kKeyPan:
    case kKeyReverb:
      DrawKeyLine();
      break;
    default:
      // KEYSHIFT..ASSIGN: bytes 2..5 of the rhythm part's patch.
      if (field >= kKeyShift && field <= kLastField)
        ShowPatchValue(part.patch, static_cast<int16_t>(field - kKeyShift + 2), column, row);
      break;
  }
}

// The key's line is drawn whole with the key number.
int16_t NextRedrawField(int16_t field) {
  return static_cast<int16_t>(field == kKey ? kKeyShift : field + 1);
}

void StepKey() {
  EditingState& e = editingState;
  e.WorkValue = e.CurrentRhythmKey;
  ClampStep(kFirstRhythmKey, kLastRhythmKey);
  e.CurrentRhythmKey = static_cast<uint8_t>(e.WorkValue);
}

void ApplyStep(int16_t field) {
  switch (field) {
    case kChannel:
      StepParameter(kind::kSystemTo16, kFirstChannelByte + kRhythmPart - 1);
      // Audition and thru reach the rhythm part on its new channel at once.
      mpuState.CurrentChannel = modelState.image.systemArea.midiChannel[kRhythmPart - 1];
      break;
    case kReserve:
      StepReservesAndRedraw(kFirstReserveByte + kRhythmPart - 1, kReserve, ShowRhythmSetupPage,
                            ArrowPrompt("RHYTHM EDIT"));
      break;
    case kLevel:
      StepParameter(kPartLevelStep.Kind, kPartLevelStep.Index);
      break;
    case kKey:
      StepKey();
      break;
    case kTimbre:
    case kKeyLevel:
    case kKeyPan:
    case kKeyReverb:
      StepRhythmKey(kKeyLimits[field - kTimbre], static_cast<int16_t>(field - kTimbre));
      break;
    default:
      if (field >= kKeyShift && field <= kLastField) {
        const FieldStep& step = kPatchSteps[field - kKeyShift];
        StepParameter(step.Kind, step.Index);
      }
      break;
  }
}

void Leave() {
  monitorState.PartEditorOpen = 0;
}

}  // namespace

void StepRhythmKey(int16_t max, int16_t byte) {
  EditingState& e = editingState;
  uint8_t& value = Key()[byte];
  const uint8_t before = value;
  e.WorkValue = value;
  ClampStep(0, max);
  value = static_cast<uint8_t>(e.WorkValue);
  const MtAddress at =
      MemoryAddress(ImageArea::RhythmKey, e.CurrentRhythmKey, static_cast<unsigned>(byte));
  SendDt1Byte(at, value);
  NoteRhythmByte(at, before, e.CurrentRhythmKey);
}

void EditRhythm() {
  // The part-level steps change CurrentPart's set-up: the rhythm part's.
  modelState.CurrentPart = kRhythmPart;
  const std::string prompt = ArrowPrompt("RHYTHM EDIT");
  RunFieldLoop({
      .Layout = {.Cells = RhythmFieldPositions},
      .Prompt = prompt,
      .EntryField = kChannel,
      .LastField = kLastField,
      .ExclusiveArea = kAreaPatchTemporary,
      .RedrawAllOnEntry = true,
      .ShowPage = ShowPage,
      .DrawValue = DrawValue,
      .NextRedrawField = NextRedrawField,
      .ApplyStep = ApplyStep,
      .Leave = Leave,
  });
}

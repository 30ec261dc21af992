// The parameter step: one routine for every editable byte of the image. The
// kind of a field gives its range and its group; the group gives the area of
// the module the byte lives in and the image record it is kept in. Every step
// is sent at once, also when the value sits at a range end and did not change.
#include <array>

#include "editing/field_engine.h"
#include "editing/parameter_kinds.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"

namespace {

// Steps one image byte through WorkValue, stores it and sends it to `at`;
// the value before.
uint8_t StepByte(uint8_t& byte, int16_t limit, MtAddress at) {
  const uint8_t before = byte;
  editingState.WorkValue = byte;
  ClampStep(0, limit);
  byte = static_cast<uint8_t>(editingState.WorkValue);
  SendDt1Byte(at, byte);
  return before;
}

}  // namespace

int16_t KindLimit(int16_t kind) {
  return kind >= 1 && kind <= kind::kLast ? kParameterKinds[kind].Limit : -1;
}

void ClampStep(int16_t min, int16_t max) {
  EditingState& e = editingState;
  e.WorkValue = static_cast<int16_t>(e.WorkValue + e.PendingStep);
  if (e.WorkValue > max) e.WorkValue = max;
  if (e.WorkValue < min) e.WorkValue = min;
}

void StepParameter(int16_t kind, int16_t index) {
  const int16_t limit = KindLimit(kind);
  const KindArea area =
      kind >= 1 && kind <= kind::kLast ? kParameterKinds[kind].Area : KindArea::None;
  switch (area) {
    // The system and timbre kinds send to AddressBase + index of their area:
    // the editor's base is the first byte of what it edits (0 for the
    // system area, the current part's timbre temporary area for a timbre).
    case KindArea::System: {
      uint8_t& byte = modelState.image.systemArea[index];
      const MtAddress at =
          MemoryAddress(ImageArea::SystemArea, 0, editingState.AddressBase + index);
      NoteSetUpByte(at, StepByte(byte, limit, at));
      break;
    }
    case KindArea::Part: {
      const int part = modelState.CurrentPart;
      uint8_t& byte = modelState.image.partSetup[part - 1][index];
      const MtAddress at = MemoryAddress(ImageArea::PartSetup, part, index);
      NoteSetUpByte(at, StepByte(byte, limit, at));
      break;
    }
    case KindArea::Timbre:
      NoteTimbreByte(index, StepByte(modelState.CurrentTimbre[kSlotTimbreByte + index], limit,
                                     {kAreaTimbreTemporary,
                                      static_cast<uint16_t>(editingState.AddressBase + index)}));
      break;
    // A reserve is moved between two parts by the partial reserve editor;
    // what it sent is one change.
    case KindArea::Reserve: {
      std::array<uint8_t, 9> before{};
      for (int i = 0; i < 9; ++i) before[i] = modelState.image.systemArea.partialReserve[i];
      if (EditReserves(index)) NoteReserves(before);
      break;
    }
    case KindArea::None:
      break;
  }
  editingState.PendingStep = 0;
}

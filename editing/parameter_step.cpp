// The parameter step: one routine for every editable byte of the image. The
// kind of a field gives its range and its group; the group gives the area of
// the module the byte lives in and the image record it is kept in. Every step
// is sent at once, also when the value sits at a range end and did not change.
#include <array>

#include "editing/field_engine.h"
#include "editing/undo.h"
#include "editing/system_editors.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"

namespace {

// Upper limits by kind 1..30; -1 marks the kinds that change nothing (16 to
// 19). The lower limit is always 0. Kind 4's 32 is the partial reserve's.
constexpr int16_t kLimits[31] = {
    -1,                                 // 0: not a kind
    3,   7,   16,  32,  100, 127,       // 1..6 system area
    1,   2,   14,  24,  48,  63,  100,  // 7..13 patch temporary area
    3,                                  // 14 patch temporary area
    1,                                  // 15 timbre temporary area
    -1,  -1,  -1,  -1,                  // 16..19 nothing
    12,  15,  24,  96,  100, 16,  127,  // 20..26 timbre temporary area
    14,  10,  4,   30,                  // 27..30 timbre temporary area
};

enum class Group { None, System, Reserve, Part, Timbre };

Group GroupOf(int16_t kind) {
  if (kind == 4) return Group::Reserve;
  if (kind >= 1 && kind <= 6) return Group::System;
  if (kind >= 7 && kind <= 14) return Group::Part;
  if (kind == 15 || (kind >= 20 && kind <= 30)) return Group::Timbre;
  return Group::None;
}

// Steps one image byte through WorkValue, stores it and sends it to `at`;
// the value before.
uint8_t StepByte(uint8_t& byte, int16_t limit, MtAddress at) {
  const uint8_t before = byte;
  editing.WorkValue = byte;
  ClampStep(0, limit);
  byte = static_cast<uint8_t>(editing.WorkValue);
  SendDt1Byte(at, byte);
  return before;
}

}  // namespace

int16_t KindLimit(int16_t kind) { return kind >= 1 && kind <= 30 ? kLimits[kind] : -1; }

void ClampStep(int16_t min, int16_t max) {
  EditingState& e = editing;
  e.WorkValue = static_cast<int16_t>(e.WorkValue + e.PendingStep);
  if (e.WorkValue > max) e.WorkValue = max;
  if (e.WorkValue < min) e.WorkValue = min;
}

void StepParameter(int16_t kind, int16_t index) {
  const int16_t limit = KindLimit(kind);
  switch (GroupOf(kind)) {
    // The system and timbre kinds send to AddressBase + index of their area:
    // the editor's base is the first byte of what it edits (0 for the
    // system area, the current part's timbre temporary area for a timbre).
    case Group::System: {
      uint8_t& byte = model.image.systemArea[index];
      const MtAddress at = MemoryAddress(ImageArea::SystemArea, 0, editing.AddressBase + index);
      NoteSetUpByte(byte, StepByte(byte, limit, at), at);
      break;
    }
    case Group::Part: {
      const int part = model.CurrentPart;
      uint8_t& byte = model.image.partSetup[part - 1][index];
      const MtAddress at = MemoryAddress(ImageArea::PartSetup, part, index);
      NoteSetUpByte(byte, StepByte(byte, limit, at), at);
      break;
    }
    case Group::Timbre:
      NoteTimbreByte(index, StepByte(model.CurrentTimbre[kSlotTimbreByte + index], limit,
                                     {kAreaTimbreTemporary,
                                      static_cast<uint16_t>(editing.AddressBase + index)}));
      break;
    // A reserve is moved between two parts by the partial reserve editor;
    // what it sent is one change.
    case Group::Reserve: {
      std::array<uint8_t, 9> before{};
      for (int i = 0; i < 9; ++i) before[i] = model.image.systemArea.partialReserve[i];
      if (EditReserves(index)) NoteReserves(before);
      break;
    }
    case Group::None:
      break;
  }
  editing.PendingStep = 0;
}

// The partial reserve editor: the module has 32 partials to share among the
// nine parts. One part's reserve was stepped by one; Space then moves one
// partial the other way on the part under the cursor, and all nine reserves
// go to the module in one message. The sum is not checked against 32.
#include <algorithm>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kMaxReserve = 32;
constexpr int16_t kFirstReserveByte = 4;  // systemArea[4..12]: parts 1..8, then the rhythm part
constexpr int16_t kLastReserveField = 8;
constexpr uint32_t kShowMillis = 1000;  // the new values stay in view before the editor returns

// This run of the editor: the first change's byte before it, and whether
// Space sent the nine reserves.
uint8_t firstBefore = 0;
bool reservesSent = false;

// The first change: one partial more or less, stored but not sent.
void ShowPage() {
  EditingState& e = editingState;
  ShowReservePage();
  e.PendingStep = static_cast<int16_t>(e.PendingStep > 0 ? 1 : -1);
  uint8_t& reserve = modelState.image.systemArea[e.ReserveIndex];
  firstBefore = reserve;
  e.WorkValue = reserve;
  ClampStep(0, kMaxReserve);
  reserve = static_cast<uint8_t>(e.WorkValue);
  e.ReserveDirection = static_cast<int16_t>(e.PendingStep < 0 ? 1 : -1);
  // Steps pressed in the editor have no effect.
  e.PendingStep = 0;
}

void DrawReserves() {
  const SystemArea& sys = modelState.image.systemArea;
  for (int16_t field = 0; field <= kLastReserveField; ++field)
    PutNumber(ReserveFieldColumns[static_cast<size_t>(field)], kReserveFieldRow, 0,
              sys.partialReserve[field]);
}

// Space: the compensating change and the one message of nine reserves; then
// the editor leaves, after the new values were drawn and shown a while.
bool BeforeBlink() {
  EditingState& e = editingState;
  if (e.SpaceRequest) {
    uint8_t& reserve = modelState.image.systemArea[kFirstReserveByte + e.CurrentField];
    e.WorkValue =
        static_cast<int16_t>(std::clamp<int>(reserve + e.ReserveDirection, 0, kMaxReserve));
    reserve = static_cast<uint8_t>(e.WorkValue);
    for (int i = 0; i <= kLastReserveField; ++i)
      modelState.SendBuffer[i] = modelState.image.systemArea[kFirstReserveByte + i];
    SendDt1Block(MemoryAddress(ImageArea::SystemArea, 0, kFirstReserveByte), kLastReserveField);
    reservesSent = true;
    e.SpaceRequest = false;
    e.ExitRequest = true;
    return true;
  }
  if (e.ExitRequest) pc::Delay(kShowMillis);
  return false;
}

// Ctrl+Z takes back the first change, which was not sent, and leaves as Esc
// does; there is nothing to make again.
void UndoKey(bool redo) {
  EditingState& e = editingState;
  if (redo) {
    Beep();
    return;
  }
  modelState.image.systemArea[e.ReserveIndex] = firstBefore;
  e.ExitRequest = true;
}

void Leave() {
  EditingState& e = editingState;
  e.PendingStep = 0;
  e.ExitRequest = false;
  e.ShownField = kNoFieldShown;
}

}  // namespace

bool EditReserves(int16_t index) {
  editingState.ReserveIndex = index;
  reservesSent = false;
  RunFieldLoop({
      .Layout = {.Columns = ReserveFieldColumns, .FixedRow = kReserveFieldRow},
      .Prompt = "RESERVE EDIT : <SpBr>",
      .LastField = kLastReserveField,
      .CursorWidth = 3,
      .ExclusiveArea = kAreaSystem,
      .MouseSelects = false,
      .HoldExitRequest = true,
      .ShowPage = ShowPage,
      .BeginPass = DrawReserves,
      .BeforeBlink = BeforeBlink,
      .Leave = Leave,
      .UndoKey = UndoKey,
  });
  return reservesSent;
}

void StepReservesAndRedraw(int16_t index, int16_t reserveField, void (*showPage)(),
                           std::string_view prompt) {
  EditingState& e = editingState;
  StepParameter(kind::kReserveTo32, index);
  showPage();
  e.RedrawReturnField = reserveField;
  e.CurrentField = 0;
  e.RedrawAll = true;
  ShowMessage(prompt);
}

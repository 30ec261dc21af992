// The partial reserve editor: the module has 32 partials to share among the
// nine parts. One part's reserve was stepped by one; Space then moves one
// partial the other way on the part under the cursor, and all nine reserves
// go to the module in one message. An exchange never makes the nine add up
// to more than 32.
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

// The first change: one partial more or less, stored but not sent; it
// stands only when Space completes the exchange.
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

// The nine reserves added up.
int ReserveSum() {
  int sum = 0;
  for (uint8_t r : modelState.image.systemArea.partialReserve) sum += r;
  return sum;
}

// Space: the compensating change and the one message of nine reserves; then
// the editor leaves, after the new values were drawn and shown a while. When
// one side of the exchange was held at its limit (Down at 0, or Space on a
// part at 0), the exchange could reserve more partials than the module has,
// a set-up the program refuses to load again: Space then beeps and the
// editor waits for another part, or Esc.
bool BeforeBlink() {
  EditingState& e = editingState;
  if (e.SpaceRequest) {
    uint8_t& reserve = modelState.image.systemArea[kFirstReserveByte + e.CurrentField];
    const int value = std::clamp<int>(reserve + e.ReserveDirection, 0, kMaxReserve);
    if (ReserveSum() - reserve + value > kModulePartials) {
      e.SpaceRequest = false;
      Beep();
      return false;
    }
    e.WorkValue = static_cast<int16_t>(value);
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

// Ctrl+Z leaves as Esc does, which takes back the first change; there is
// nothing to make again.
void UndoKey(bool redo) {
  if (redo) {
    Beep();
    return;
  }
  editingState.ExitRequest = true;
}

void Leave() {
  EditingState& e = editingState;
  // Left without Space (Esc, Ctrl+Z, both buttons): the first change was
  // never sent, so it is taken back, and image and module agree again.
  if (!reservesSent) modelState.image.systemArea[e.ReserveIndex] = firstBefore;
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

// The field loop every editor runs in, and the mouse hit test on its fields.
// The cursor moves without any value being redrawn; only a step redraws, and
// only the stepped field.
#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "monitor/input_monitor.h"
#include "mouse/mouse.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "sound/beep.h"

int16_t FieldLayout::Count() const {
  return static_cast<int16_t>(Cells.empty() ? Columns.size() : Cells.size());
}

int16_t FieldLayout::Column(int16_t field) const {
  if (field < 0 || field >= Count()) return 0;
  return Cells.empty() ? Columns[field] : Cells[field].column;
}

int16_t FieldLayout::Row(int16_t field) const {
  if (field < 0 || field >= Count()) return 0;
  return Cells.empty() ? FixedRow : Cells[field].row;
}

void HitTestFields(const FieldLayout& layout) {
  EditingState& e = editingState;
  for (int16_t i = 0; i < layout.Count(); ++i) {
    // A value of row r fills the pixel band of mouse row r - 1.
    const int16_t column = layout.Column(i);
    if (e.ClickRow == layout.Row(i) - 1 && e.ClickColumn >= column && e.ClickColumn <= column + 2) {
      e.CurrentField = i;
      e.DragMode = true;
      NoteDragStart();
    }
  }
}

namespace {

// Draws the current field's value; while RedrawAll is set, every field in
// the editor's walk, and then the cursor goes back to the remembered field.
// True when it was the whole walk.
bool DrawValues(const FieldEditor& ed) {
  EditingState& e = editingState;
  const bool wholeWalk = e.RedrawAll;
  for (;;) {
    if (ed.DrawValue) ed.DrawValue(e.CurrentField);
    if (!e.RedrawAll) return wholeWalk;
    const int16_t next = ed.NextRedrawField ? ed.NextRedrawField(e.CurrentField)
                                            : static_cast<int16_t>(e.CurrentField + 1);
    if (next > e.LastField) {
      e.RedrawAll = false;
      e.CurrentField = e.RedrawReturnField;
      return wholeWalk;
    }
    e.CurrentField = next;
  }
}

enum class WaitEnd { Step, Undo, NewPass, Exit };

WaitEnd Wait(const FieldEditor& ed) {
  EditingState& e = editingState;
  for (;;) {
    if (!(ed.HoldExitRequest && e.ExitRequest)) MidiInputMonitor();
    if (e.UndoRequest != 0) return WaitEnd::Undo;
    if (ed.AfterInput && ed.AfterInput()) return WaitEnd::NewPass;
    if (ed.MouseSelects && mouseState.MousePresent && e.MouseClick) {
      HitTestFields(ed.Layout);
      e.MouseClick = false;
    }
    // A step leaves at once, without the blink's millisecond: the parameter
    // reaches the module no later than one pass after its key.
    if (e.PendingStep != 0) return WaitEnd::Step;
    if (e.ShownField != e.CurrentField)
      PlaceFieldCursor(ed.Layout.Column(e.CurrentField), ed.Layout.Row(e.CurrentField),
                       ed.CursorWidth, 0);
    if (ed.BeforeBlink && ed.BeforeBlink()) return WaitEnd::NewPass;
    BlinkFieldCursor(kFieldCursorWindow);
    e.ShownField = e.CurrentField;
    if (e.ExitRequest) {
      HideFieldCursor(kFieldCursorWindow);
      return WaitEnd::Exit;
    }
  }
}

}  // namespace

void RunUndoKey(const FieldEditor& ed, bool redo) {
  if (undoState.Comparing || !UndoStep(ed.History, redo)) {
    Beep();
    return;
  }
  HideFieldCursor(kFieldCursorWindow);
  if (ed.History == UndoHistory::SetUp) {
    // The parts list and the status panel show the set-up beside every
    // system editor; audition and thru follow the part's channel.
    if (modelState.CurrentPart >= 1 && modelState.CurrentPart <= kPartCount)
      mpuState.CurrentChannel = modelState.image.systemArea.midiChannel[modelState.CurrentPart - 1];
    ShowAllPartLines();
    ShowStatusPanel();
  }
  RedrawWholeEditor(ed.ShowUndone);
}

void RedrawWholeEditor(void (*showPage)()) {
  EditingState& e = editingState;
  HideFieldCursor(kFieldCursorWindow);
  e.ShownField = kNoFieldShown;
  if (showPage) showPage();
  e.RedrawReturnField = e.CurrentField;
  e.CurrentField = e.FirstField;
  e.RedrawAll = true;
}

void RunFieldLoop(const FieldEditor& ed) {
  EditingState& e = editingState;
  if (ed.ShowPage) ed.ShowPage();
  if (!ed.Prompt.empty()) ShowMessage(ed.Prompt);
  e.CurrentField = ed.EntryField;
  e.RedrawReturnField = ed.EntryField;
  e.ShownField = kNoFieldShown;
  exclusiveState.ExclusiveArea = ed.ExclusiveArea;
  e.AddressBase = ed.AddressBase;
  if (ed.RedrawAllOnEntry) e.RedrawAll = true;
  for (;;) {
    // A nested editor may have changed the range: set it on every pass.
    e.FirstField = ed.FirstField;
    e.LastField = ed.LastField;
    if (ed.BeginPass) ed.BeginPass();
    const bool wholeWalk = DrawValues(ed);
    if (ed.AfterRedraw) ed.AfterRedraw(wholeWalk);
    MouseShow();
    const WaitEnd end = Wait(ed);
    if (end == WaitEnd::Exit) break;
    MouseHide();
    if (end == WaitEnd::Undo) {
      const bool redo = e.UndoRequest > 0;
      e.UndoRequest = 0;
      if (ed.UndoKey) {
        ed.UndoKey(redo);
      } else {
        RunUndoKey(ed, redo);
      }
    } else if (end == WaitEnd::Step && undoState.Comparing) {
      // The timbre editor compares with the original: nothing is changed.
      Beep();
      e.PendingStep = 0;
    } else if (end == WaitEnd::Step) {
      if (ed.ApplyStep) {
        ed.ApplyStep(e.CurrentField);
      } else if (e.CurrentField >= 0 && static_cast<size_t>(e.CurrentField) < ed.Steps.size()) {
        const FieldStep& step = ed.Steps[e.CurrentField];
        StepParameter(step.Kind, step.Index);
      }
      e.PendingStep = 0;
    }
  }
  if (ed.Leave) ed.Leave();
}

// The field engine shared by every editor: the editing state, the blinking
// field cursor (an inverted heading in a panel's title bar), the mouse hit
// test, the key dispatcher, the parameter step that stores a value and sends
// it to the module at once, and the field loop in which every editor runs.
//
// Only one editor runs at a time, so all of them share the one EditingState.
// The part whose set-up the part-level kinds change is modelState.CurrentPart
// (model/memory_image.h); the area byte of the one-byte send is
// exclusiveState.ExclusiveArea (midi/exclusive.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "editing/parameter_kinds.h"
#include "model/tables.h"
#include "screen/field_cursor.h"
#include "shared/editing_state.h"

// The two histories of editing/undo.h (SetUp, Timbre), named here without
// the rest of it.
enum class UndoHistory : uint8_t;

// ---- Field layouts and the mouse hit test ------------------------------------------------

// Where an editor's fields stand: the text cell of each field's value, either
// one table of cells or one table of columns on a single row.
struct FieldLayout {
  std::span<const FieldPosition> Cells{};
  std::span<const uint8_t> Columns{};
  uint8_t FixedRow = 0;  // the row of every field when Columns is used

  int16_t Count() const;
  // The value cell of a field; column and row 0 for a field not in the table.
  int16_t Column(int16_t field) const;
  int16_t Row(int16_t field) const;
};

// The click in ClickColumn/ClickRow against every field in table order: a
// click on the mouse row above a value (the value's text band), in the three
// cells from its first column, selects the field and starts a drag. The last
// field that matches wins; a click elsewhere changes nothing.
void HitTestFields(const FieldLayout& layout);

// ---- Keys ------------------------------------------------------------------------------------

// Consumes one waiting key into LastKey and turns it into editing state:
// cursor moves in FirstField..LastField, a pending step, an exit or Space
// request, the audition keys 0..7, or the thru and send actions of the
// function keys. A key while an audition note sounds only stops the note.
// Never waits.
void DispatchKey();
// The keys of the editor above this layer that act from inside any editor
// (the timbre editor's: "*", Q W E R, Alt+N, F1 to F4, F9, F10), installed by
// the start-up (InstallHooks, frame/startup.cpp). `key` is the upper-cased
// ordinary key, or the scan code when `extended`.
struct EditingHooks {
  void (*EditorKey)(uint8_t key, bool extended) = [](uint8_t, bool) {};
};
extern EditingHooks editingHooks;
// F5 and F6, the same in the editors and the menus: channel thru or full
// thru, shown on the status panel. False for any other scan code.
bool ThruModeKey(uint8_t scan);

// ---- The parameter step --------------------------------------------------------------------

// WorkValue + PendingStep, limited to min..max (signed 16-bit).
void ClampStep(int16_t min, int16_t max);
// Applies PendingStep to the parameter byte that `kind` (1..30) and `index`
// select: clamps it to the kind's range 0..limit, stores it in the image and
// sends it as one DT1 byte. Kinds 16 to 19 and unknown kinds do nothing.
// PendingStep is 0 afterwards on every path.
void StepParameter(int16_t kind, int16_t index);
// The upper limit of a kind's range; -1 for a kind that changes nothing.
int16_t KindLimit(int16_t kind);

// ---- The field loop ---------------------------------------------------------------------------

// What an editor gives the field loop. The hooks that may be left empty say
// so; the loop does everything else.
struct FieldEditor {
  FieldLayout Layout;
  // Shown with ShowMessage on entry; empty: the message line is left as it is
  // (the timbre editor's pages have values where it lies).
  std::string_view Prompt;
  int16_t EntryField = 0;  // CurrentField on entry
  int16_t FirstField = 0;  // set again before every wait
  int16_t LastField = 0;
  int16_t CursorWidth = 5;    // 3 in the reserve editor
  uint8_t ExclusiveArea = 0;  // set on entry for the editor's parameters
  uint16_t AddressBase = 0;
  bool RedrawAllOnEntry = false;
  // A left click selects the field under it (the hit test over Layout); the
  // reserve editor has no hit test and leaves the click for its caller.
  bool MouseSelects = true;
  // While ExitRequest is set the wait runs no input pass, whose key and mouse
  // poll would clear it: for an editor that sets ExitRequest itself.
  bool HoldExitRequest = false;
  // Draws the editor's page; runs first on entry. May be empty.
  void (*ShowPage)() = nullptr;
  // Extra settings of every pass, after FirstField/LastField. May be empty.
  void (*BeginPass)() = nullptr;
  // Draws the value of one field at its cell.
  void (*DrawValue)(int16_t field) = nullptr;
  // The field the RedrawAll walk draws after `field`; empty: field + 1.
  int16_t (*NextRedrawField)(int16_t field) = nullptr;
  // After the values were drawn in each pass, before the wait; wholeWalk
  // says that every field was drawn (RedrawAll), not only the current one.
  // May be empty.
  void (*AfterRedraw)(bool wholeWalk) = nullptr;
  // After the input pass of each wait step; true leaves the wait for a new
  // pass without a step. May be empty.
  bool (*AfterInput)() = nullptr;
  // After the cursor was placed, before the blink; true as for AfterInput.
  bool (*BeforeBlink)() = nullptr;
  // Applies PendingStep to a field. Empty: StepParameter with Steps[field].
  void (*ApplyStep)(int16_t field) = nullptr;
  std::span<const FieldStep> Steps{};
  // Runs when the editor is left, after the cursor was hidden. May be empty.
  void (*Leave)() = nullptr;
  // The history Ctrl+Z and Ctrl+Y work on.
  UndoHistory History{};  // UndoHistory::SetUp
  // After a change was taken back or made again, before all values are
  // drawn afresh: what else the page shows of it. May be empty.
  void (*ShowUndone)() = nullptr;
  // Ctrl+Z (`redo` false) or Ctrl+Y instead of the history's, for an editor
  // whose change is not made yet. May be empty.
  void (*UndoKey)(bool redo) = nullptr;
};

// Ctrl+Z or Ctrl+Y in an editor: the last change of its history taken back
// or made again, sent, and every value of the editor drawn afresh from the
// first field, the cursor staying where it is; a beep when there is nothing
// to take back or make again, or while the timbre editor compares.
void RunUndoKey(const FieldEditor& editor, bool redo);
// Every value of the running editor drawn afresh at its next pass, from
// FirstField, the cursor staying where it is; `showPage` (may be empty)
// draws the rest of the page first, with the cursor hidden.
void RedrawWholeEditor(void (*showPage)());

// Runs an editor until ExitRequest: draws its page, then in every pass sets
// the range, draws the current value (all values while RedrawAll is set),
// waits with the MIDI input monitor's pass, the hit test and the blinking cursor, and
// applies a step. Returns with the cursor hidden and ExitRequest still set.
void RunFieldLoop(const FieldEditor& editor);

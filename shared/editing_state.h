// The editing state: what the command wait, the mouse poll and the key
// dispatcher ask of the editor that runs (a step, a field, an exit), and what
// the editors keep between their passes. Only one editor runs at a time, so
// all of them share the one EditingState (editing/field_engine.h).
#pragma once

#include <cstdint>

struct EditingState {
  int16_t CurrentField = 0;  // the field under the field cursor
  int16_t FirstField = 0;    // the range the cursor keys move CurrentField in;
  int16_t LastField = 0;     //   the editor sets both before every wait
  int16_t ShownField = 100;  // where the cursor was last drawn; 100 = nowhere yet
  // The change asked for: +1 Up, -1 Down, +10 PgUp, -10 PgDn, or the pixels
  // the mouse moved up while dragging (negative: down). 0 = nothing pending;
  // whoever applies it sets it back to 0.
  int16_t PendingStep = 0;
  bool ExitRequest = false;   // Esc or Backspace, or both mouse buttons
  bool SpaceRequest = false;  // the Space bar, or the right mouse button
  // Ctrl+Z (-1) or Ctrl+Y (+1) asked to take back or make again the last
  // change; the field loop carries it out. 0 = nothing asked.
  int8_t UndoRequest = 0;
  bool KeysEnabled = false;  // the key dispatcher may run (the menus set and clear it)
  bool RedrawAll = false;    // the editor is drawing the values of all its fields
  bool CursorShown = false;  // the cursor's rectangle is inverted on the screen now
  // Milliseconds of the PC's clock in the blink's present phase: the calls of
  // BlinkFieldCursor since the last toggle, where nothing else takes time.
  int16_t BlinkCount = 0;
  // The PC time (µs) at which that phase began; UINT64_MAX before the first blink.
  uint64_t BlinkPhaseStart = UINT64_MAX;
  int16_t WorkValue = 0;     // the value being stepped
  uint16_t AddressBase = 0;  // added to a field's byte index to form the address offset
  // Set by the mouse poll on a left click that is not a drag: the text cell
  // of the pointer (column already without the Hercules shift).
  bool MouseClick = false;
  int16_t ClickColumn = 0;
  int16_t ClickRow = 0;
  // Set when a click hit a field; while it is set and the left button stays
  // down the mouse poll turns vertical movement into PendingStep.
  bool DragMode = false;
  // The field the RedrawAll walk of the field loop returns to; the loop sets
  // it to the entry field, editors set it before they ask for a full redraw.
  int16_t RedrawReturnField = 0;

  // ---- The system editors and the part cursor (editing/system_editors.h) ----
  // The SYSTEM menu's selection: the master section instead of a part. The
  // part cursor (MarkPart) shows it.
  uint8_t MasterSelected = 0;
  // The part editor's: during the redraw after a program change fields 1 to 4
  // are not drawn; a channel step asks for the status panel with field 1.
  uint8_t SkipPartFields = 0;
  uint8_t StatusRedrawDue = 0;
  uint8_t EditedPart = 1;     // the part (1..8) EditPart edits
  uint8_t EditedProgram = 0;  // its program (0..127), read again on every pass
  int16_t PartRow = 3;        // 2 x part + 1: the row of its line in the parts list
  // The reserve editor's: the system area byte whose reserve was stepped
  // (3 + part, 12 for the rhythm part) and the compensation, the opposite
  // of that first change.
  int16_t ReserveIndex = 4;
  int16_t ReserveDirection = -1;
  // The rhythm key (24..87) the rhythm editor shows; kept between its runs.
  uint8_t CurrentRhythmKey = 24;
};
extern EditingState editingState;

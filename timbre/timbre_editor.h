// The timbre editor: CurrentTimbre changed parameter by parameter on two
// pages, the common page (name, the two partial structures, envelope mode,
// the partials' switches and small TVA graphs) and the partial page (the 58
// parameters of one partial with its TVF and TVA graphs). Every change is
// stored in CurrentTimbre and sent at once as one data-set byte to the
// timbre temporary area of CurrentPart, so that the part plays it at once.
//
// Both pages run on the field loop of editing/field_engine.h. The TIMBRE
// menu opens the editor with EditTimbre, with CurrentTimbre filled,
// CurrentPart set (1..8) and KeysEnabled set; on its return the menu
// redraws its page and sends the whole timbre (SendEditTimbre).
#pragma once

#include <cstdint>

#include "timbre/envelopes.h"

struct TimbreEditorState {
  bool CommonPageActive = false;    // the common page is the active page (Alt+N, Q..R act)
  bool PartialPageActive = false;   // the partial page is active ("*", F1, F2, F4, F9 act)
  bool NextPartialRequest = false;  // "*": leave this partial for the next one
  int16_t CurrentPartial = 0;       // 0..3, the partial being edited
  int16_t RememberedField = 0;      // the field "*" was pressed on; the next partial opens there
  // Alt+C changed the timbre heard: the page shows it afresh at its next pass.
  bool HeardTimbreChanged = false;
};
extern TimbreEditorState timbreEditorState;

// The window the name entry blinks in: the name's cells on the common page.
inline constexpr int16_t kNameEntryWindow = 33;
// Fields of the common page: the two structures, the envelope mode, then the
// four partials.
inline constexpr int16_t kFirstPartialField = 3;
inline constexpr int16_t kLastCommonField = 6;
inline constexpr int16_t kLastPartialField = 57;

// The common page editor. Opens with the cursor on partial 1; Space on a
// partial opens it (EditPartial), and afterwards the cursor stands on the
// partial last edited. Returns on Esc or Backspace, with CommonPageActive 0.
void EditTimbre();
// The partial page editor for partial p (1..4); returns on Esc or Backspace,
// or after "*" with NextPartialRequest and RememberedField set.
void EditPartial(int16_t p);
// Applies PendingStep to field f (0..57) of the current partial: its byte
// stepped within its range, stored and sent; after a step of an envelope
// field (32..40 TVF, 49..57 TVA) its graph is drawn afresh.
void StepPartialField(int16_t field);

// The partial page's TVF graph (window 11) and TVA graph (window 12) of the
// current partial drawn afresh; NoteHeld is cleared.
void DrawPartialEnvelopes();
// One of the two: the empty graph window put back and the envelope drawn in
// world 4 with solid thin lines.
void DrawPartialGraph(EnvelopeKind kind);
// The TVA graphs of the four partials in windows 13..16 of the common page,
// in world 5; NoteHeld is cleared and world 1 selected.
void DrawCommonEnvelopes();
// The time bar while a note is held: it grows across the band between the
// two graphs of the partial page, TimeBarDelay ms a step, until the note is
// released or a key is pressed (the key is taken), then it is cleared.
void RunTimeBar();

// The name entry (Alt+N on the common page): the characters typed are
// written into the name's cells, stored in CurrentTimbre and sent one by
// one, 10 at most; Backspace blanks the cell before (the stored name stays);
// Enter ends it. A code of 80h or more would end the exclusive message in
// the middle: it is refused with a beep.
void EnterTimbreName();
// The timbre editor's keys, from inside any editor (the key dispatcher's
// hook): "*" the next partial on the partial page, Q W E R a partial on or
// off on either page, Alt+N the name entry on the common page, F1 F2 F4 F9
// the envelope graphs' settings on the partial page, F3 the dynamics, F10
// the edited timbre to the current part. Other keys do nothing.
void TimbreEditorKey(uint8_t key, bool extended);
// Q, W, E, R on either page: partial p's (1..4) switch in the mute byte
// toggled, stored and sent; on the common page the switches are redrawn.
void TogglePartialMute(int16_t p);
// Alt+C on either page: the part plays the timbre as it was copied
// (unsavedState.CopyOriginal, sent whole) and the status panel shows "Compare";
// again, the edited timbre is sent back and "Copied" shown. Both pages show
// the timbre being heard (HeardTimbre), drawn afresh at each Alt+C, and the
// partial page, which covers the status panel, has a "Compare" label of its
// own while comparing. While comparing, every change beeps and changes
// nothing. Leaving the editor ends it.
void ToggleCompare();
// Each page's pass begins with this: after Alt+C, the page drawn again by
// `showPage` and every value afresh (the cursor stays on its field).
void ShowHeardTimbreIfChanged(void (*showPage)());

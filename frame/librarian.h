// The timbre librarian: two banks of 64 timbre slots side by side on the
// timbres page, 16 slots of each at a time, with a cursor over them. A slot's
// timbre is copied into CurrentTimbre (where the timbre editor works on it),
// inserted into another slot, and auditioned on the current part. Bank 2
// mirrors the module's timbre memory: what is inserted there is sent too.
//
// The bank, the page of each bank and the slot under the cursor are kept in
// the model (modelState.CurrentBank, modelState.BankPage, modelState.CurrentSlot), which the
// transfers read as well.
#pragma once

#include <cstdint>

#include "model/memory_image.h"

struct LibrarianState {
  // 3..18: the text row of the cursor in the bank view.
  uint8_t BankRow = 1;
  // The slot under the cursor is sent to the current part as the cursor moves.
  uint8_t AuditionOn = 0;
};
extern LibrarianState librarianState;

// The modes of DrawBankEntry: the cursor drawn, the entry alone, the cursor
// taken off.
inline constexpr uint8_t kEntrySelect = 0x0F;
inline constexpr uint8_t kEntryPlain = 0x02;
inline constexpr uint8_t kEntryDeselect = 0x07;

// The window slot of the bank cursor.
inline constexpr int16_t kBankCursorWindow = 25;
// The first and last text rows of the bank view.
inline constexpr uint8_t kFirstBankRow = 3;
inline constexpr uint8_t kLastBankRow = 18;

// CurrentSlot from the bank's page and the cursor row.
void UpdateCurrentSlot();
// Draws the entry of CurrentBank at BankRow in one of the three modes; with
// audition on, selecting a slot in use sends it to the current part (1..8)
// and shows its name in the parts list.
void DrawBankEntry(uint8_t mode);
// The 16 entries of CurrentBank's page; BankRow is kept.
void DrawBankView();
// Enter in the TIMBRE menu: copies the slot under the cursor, or asks whether
// the copy is to be released.
void CopyOrRelease();
// `slot` becomes the copy: it sounds on the current part, the status panel
// says "Copied", and the copy's undo history starts anew.
void TakeCopy(const TimbreSlot& slot);
// Asks whether the copy is to be released; true when it was.
bool ReleaseQuestion();
// Ins in the TIMBRE menu: asks for a second Ins, then inserts the copy.
void InsertQuestion();
// The copy into the slot under the cursor, all 256 bytes; in bank 2 also into
// the module's timbre memory.
void InsertCopy();
// The system page redrawn after the image changed as a whole: every part
// line, the master values, the status panel, the unit number and the system
// name; the editing state's area, base, field and step back to 0.
void RefreshMainPage();

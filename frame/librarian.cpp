// The timbre librarian's bank view and its copy, insert and audition.
#include "frame/librarian.h"

#include <string>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "input/command_wait.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"
#include "platform/bgi/bgi.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "screen/saved_areas.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

// Keeps the bank cursor, the slot number and the held copy in step. UpdateCurrentSlot turns page
// and row into the slot number, and DrawBankEntry shows that slot and may sound it. A copy goes
// through TakeCopy into modelState.CurrentTimbre and from there through InsertCopy into a slot.
// TimbreCopied marks it as held; a release and a confirmed insert both clear that flag and the
// timbre history.
LibrarianState librarianState;

namespace {

constexpr int kNameChars = 10;

bool MelodicPart() {
  return modelState.CurrentPart >= 1 && modelState.CurrentPart <= 8;
}

// Takes all ten characters without looking for a terminator, so each name has the same width.
std::string SlotName(const TimbreSlot& slot) {
  std::string name(kNameChars, ' ');
  for (int i = 0; i < kNameChars; ++i) name[i] = static_cast<char>(slot.timbre.common.name[i]);
  return name;
}

const TimbreSlot& SlotUnderCursor() {
  return StoreSlot(modelState.CurrentBank, static_cast<uint8_t>(modelState.CurrentSlot));
}

bool CursorSlotInUse() {
  return SlotInUse(modelState.CurrentBank, static_cast<uint8_t>(modelState.CurrentSlot));
}

// Window 25 over the entry of CurrentBank at BankRow.
void DefineEntryWindow() {
  const ToolkitState& t = toolkitState;
  const int16_t b = modelState.CurrentBank;
  const int16_t r = librarianState.BankRow;
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const int16_t top =
      static_cast<int16_t>(t.CellHeight * r - bgi::TextHeight("M") + t.BaselineOffset);
  const int16_t bottom = static_cast<int16_t>(t.CellHeight * r + t.BaselineOffset - 1);
  // Bank 1 gives columns 40 to 55 and bank 2 gives 60 to 75; the entry's text starts one column
  // inside, at 41 or 61.
  DefineWindow(kBankCursorWindow, static_cast<int16_t>(20 * b + 20), top,
               static_cast<int16_t>(20 * b + 35), bottom);
}

void InvertEntryWindow() {
  SelectWindow(kBankCursorWindow);
  InvertWindowArea();
}

}  // namespace

// Slots count from 1: page 0, row 3 gives 0 * 16 + 3 - 2 = 1, and page 3, row 18 gives 48 + 18 - 2
// = 64.
void UpdateCurrentSlot() {
  modelState.CurrentSlot = static_cast<uint16_t>(
      modelState.BankPage[modelState.CurrentBank - 1] * 16 + librarianState.BankRow - 2);
}

void DrawBankEntry(uint8_t mode) {
  LibrarianState& l = librarianState;
  UpdateCurrentSlot();
  // While a copy is held the part plays the copy, so moving the cursor must not send a slot over
  // it.
  const bool auditioned = mode == kEntrySelect && !modelState.TimbreCopied && l.AuditionOn &&
                          MelodicPart() && CursorSlotInUse();
  if (auditioned) {
    SendStoredTimbre(MemoryAddress(ImageArea::TimbreTemporary, modelState.CurrentPart));
  }
  // A second inversion restores the entry, but only while window 25 still lies where the last
  // select put it. With a copy held, the copy's name covers the slot's own, so the entry is drawn
  // again below.
  if (mode == kEntryDeselect) {
    InvertEntryWindow();
    if (!modelState.TimbreCopied) return;
  }
  DefineEntryWindow();
  SelectWindow(kBankCursorWindow);
  FillWindow(0);
  std::string name;
  if (modelState.TimbreCopied && mode == kEntrySelect) {
    name = SlotName(modelState.CurrentTimbre);
  } else if (CursorSlotInUse()) {
    name = SlotName(SlotUnderCursor());
  } else {
    name.assign(kNameChars, '-');
  }
  PutText(static_cast<int16_t>(20 * modelState.CurrentBank + 21), l.BankRow, 0,
          NumberText(static_cast<int16_t>(modelState.CurrentSlot), 2) + ". " + name);
  if (modelState.TimbreCopied && mode == kEntryDeselect) return;
  if (mode != kEntryPlain) InvertEntryWindow();
  if (auditioned) PutPartTimbreText(modelState.CurrentPart, SlotName(SlotUnderCursor()));
}

void DrawBankView() {
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const uint8_t row = librarianState.BankRow;
  for (uint8_t r = kFirstBankRow; r <= kLastBankRow; ++r) {
    librarianState.BankRow = r;
    DrawBankEntry(kEntryPlain);
  }
  // The loop borrowed BankRow and each draw moved CurrentSlot along, so both go back to the
  // cursor.
  librarianState.BankRow = row;
  UpdateCurrentSlot();
}

void CopyOrRelease() {
  UpdateCurrentSlot();
  // An empty slot ends the command here even with a copy held, so no release question appears.
  if (!CursorSlotInUse()) return;
  if (!modelState.TimbreCopied) {
    TakeCopy(SlotUnderCursor());
    return;
  }
  ReleaseQuestion();
}

void TakeCopy(const TimbreSlot& slot) {
  modelState.CurrentTimbre = slot;
  modelState.TimbreCopied = 1;
  // A new copy: its history and its original start here.
  KeepCopyOriginal();
  ClearHistory(UndoHistory::Timbre);
  SendEditTimbre();
  ShowStatusPanel();
}

bool ReleaseQuestion() {
  uint8_t answer = 0;
  PromptChoice("Release Copied Timbre? : Y>es,  N>o", "YN", answer);
  if (answer != 'Y') return false;
  modelState.TimbreCopied = 0;
  ClearHistory(UndoHistory::Timbre);
  ShowStatusPanel();
  return true;
}

void InsertQuestion() {
  UpdateCurrentSlot();
  if (!modelState.TimbreCopied) return;
  ShowMessage("Insert  : <Ins>,  <Esc>");
  WaitCommandKey(kBankCursorWindow);
  HideFieldCursor(kBankCursorWindow);
  // Ins arrives as 0 followed by its scan code. A mouse click also gives 0 but no second code, so
  // KeyPressed is asked first to keep ReadKey from waiting. Anything but Ins beeps and keeps the
  // copy.
  if (inputState.LastKey == 0) {
    pc::Delay(1);
    if (pc::KeyPressed() && pc::ReadKey() == keys::kIns) {
      InsertCopy();
      modelState.TimbreCopied = 0;
      ClearHistory(UndoHistory::Timbre);
      ShowStatusPanel();
      return;
    }
  }
  Beep();
}

// Overwrites the slot whether or not it is in use, and leaves TimbreCopied set for InsertQuestion
// to clear.
void InsertCopy() {
  UpdateCurrentSlot();
  StoreSlot(modelState.CurrentBank, static_cast<uint8_t>(modelState.CurrentSlot)) =
      modelState.CurrentTimbre;
  if (modelState.CurrentBank == 2) {
    SendStoredTimbre(MemoryAddress(ImageArea::MemoryTimbre, modelState.CurrentSlot));
  }
}

// Sending is left to the callers: SystemFileDialog and InitializeMenu call SendSystem after it.
void RefreshMainPage() {
  ShowAllPartLines();
  ShowMasterValues();
  ShowStatusPanel();
  ShowUnitNumber();
  ShowSystemName();
  exclusiveState.ExclusiveArea = 0;
  editingState.AddressBase = 0;
  editingState.CurrentField = 0;
  editingState.ShownField = 0;
  editingState.PendingStep = 0;
}

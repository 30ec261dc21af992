// The timbre librarian's bank view and its copy, insert and audition.
#include "frame/librarian.h"

#include <string>

#include "editing/field_engine.h"
#include "editing/message_line.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/saved_areas.h"
#include "editing/undo.h"
#include "frame/beep.h"
#include "frame/input.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

LibrarianState librarian;

namespace {

constexpr int kNameChars = 10;
constexpr uint8_t kInsScan = 0x52;

bool MelodicPart() { return model.CurrentPart >= 1 && model.CurrentPart <= 8; }

std::string SlotName(const TimbreSlot& slot) {
  std::string name(kNameChars, ' ');
  for (int i = 0; i < kNameChars; ++i) name[i] = static_cast<char>(slot.timbre.common.name[i]);
  return name;
}

const TimbreSlot& SlotUnderCursor() { return StoreSlot(model.CurrentBank, static_cast<uint8_t>(model.CurrentSlot)); }

bool CursorSlotInUse() { return SlotInUse(model.CurrentBank, static_cast<uint8_t>(model.CurrentSlot)); }

// Window 25 over the entry of CurrentBank at BankRow.
void DefineEntryWindow() {
  const ToolkitState& t = toolkit;
  const int16_t b = model.CurrentBank;
  const int16_t r = librarian.BankRow;
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const int16_t top = static_cast<int16_t>(t.CellHeight * r - bgi::TextHeight("M") + t.BaselineOffset);
  const int16_t bottom = static_cast<int16_t>(t.CellHeight * r + t.BaselineOffset - 1);
  DefineWindow(kBankCursorWindow, static_cast<int16_t>(20 * b + 20), top, static_cast<int16_t>(20 * b + 35), bottom);
}

void InvertEntryWindow() {
  SelectWindow(kBankCursorWindow);
  InvertWindowArea();
}

}  // namespace

void UpdateCurrentSlot() {
  model.CurrentSlot = static_cast<uint16_t>(model.BankPage[model.CurrentBank - 1] * 16 + librarian.BankRow - 2);
}

void DrawBankEntry(uint8_t mode) {
  LibrarianState& l = librarian;
  UpdateCurrentSlot();
  const bool auditioned = mode == kEntrySelect && !l.TimbreCopied && l.AuditionOn && MelodicPart() && CursorSlotInUse();
  if (auditioned) {
    SendStoredTimbre(MemoryAddress(ImageArea::TimbreTemporary, model.CurrentPart));
  }
  if (mode == kEntryDeselect) {
    InvertEntryWindow();
    if (!l.TimbreCopied) return;
  }
  DefineEntryWindow();
  SelectWindow(kBankCursorWindow);
  FillWindow(0);
  std::string name;
  if (l.TimbreCopied && mode == kEntrySelect) {
    name = SlotName(model.CurrentTimbre);
  } else if (CursorSlotInUse()) {
    name = SlotName(SlotUnderCursor());
  } else {
    name.assign(kNameChars, '-');
  }
  PutText(static_cast<int16_t>(20 * model.CurrentBank + 21), l.BankRow, 0,
          NumberText(static_cast<int16_t>(model.CurrentSlot), 2) + ". " + name);
  if (l.TimbreCopied && mode == kEntryDeselect) return;
  if (mode != kEntryPlain) InvertEntryWindow();
  if (auditioned) PutText(6, static_cast<int16_t>(2 * model.CurrentPart + 1), 0, " " + SlotName(SlotUnderCursor()));
}

void DrawBankView() {
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const uint8_t row = librarian.BankRow;
  for (uint8_t r = kFirstBankRow; r <= kLastBankRow; ++r) {
    librarian.BankRow = r;
    DrawBankEntry(kEntryPlain);
  }
  librarian.BankRow = row;
  UpdateCurrentSlot();
}

void CopyOrRelease() {
  UpdateCurrentSlot();
  if (!CursorSlotInUse()) return;
  if (!librarian.TimbreCopied) {
    model.CurrentTimbre = SlotUnderCursor();
    librarian.TimbreCopied = 1;
    // A new copy: its history and its original start here.
    KeepCopyOriginal();
    ClearHistory(UndoHistory::Timbre);
    SendEditTimbre();
    ShowStatusPanel();
    return;
  }
  uint8_t answer = 0;
  PromptChoice("Release Copied Timbre? : Y>es,  N>o", "YN", answer);
  if (answer == 'Y') {
    librarian.TimbreCopied = 0;
    ClearHistory(UndoHistory::Timbre);
    ShowStatusPanel();
  }
}

void InsertQuestion() {
  UpdateCurrentSlot();
  if (!librarian.TimbreCopied) return;
  ShowMessage("Insert  : <Ins>,  <Esc>");
  WaitCommandKey(kBankCursorWindow);
  HideFieldCursor(kBankCursorWindow);
  if (input.LastKey == 0) {
    pc::Delay(1);
    if (pc::KeyPressed() && pc::ReadKey() == kInsScan) {
      InsertCopy();
      librarian.TimbreCopied = 0;
      ClearHistory(UndoHistory::Timbre);
      ShowStatusPanel();
      return;
    }
  }
  Beep();
}

void InsertCopy() {
  UpdateCurrentSlot();
  StoreSlot(model.CurrentBank, static_cast<uint8_t>(model.CurrentSlot)) = model.CurrentTimbre;
  if (model.CurrentBank == 2) {
    SendStoredTimbre(MemoryAddress(ImageArea::MemoryTimbre, model.CurrentSlot));
  }
}

void RefreshMainPage() {
  ShowAllPartLines();
  ShowMasterValues();
  ShowStatusPanel();
  ShowUnitNumber();
  ShowSystemName();
  exclusive.ExclusiveArea = 0;
  editing.AddressBase = 0;
  editing.CurrentField = 0;
  editing.ShownField = 0;
  editing.PendingStep = 0;
}

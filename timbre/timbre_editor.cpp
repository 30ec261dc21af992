// The common page of the timbre editor: the timbre's name and structures,
// the envelope mode, the four partials (opened from here), their switches,
// and the name entry.
#include "timbre/timbre_editor.h"

#include <string>
#include <string_view>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/parameter_kinds.h"
#include "editing/undo.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "model/unsaved_work.h"
#include "monitor/input_monitor.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "screen/saved_areas.h"
#include "sound/beep.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_sends.h"
#include "toolkit/toolkit.h"

TimbreEditorState timbreEditorState;

namespace {

constexpr int16_t kStructure12Field = 0, kStructure34Field = 1, kEnvModeField = 2;
// The timbre bytes behind them and the kinds that step them (0..12, 0..1).
constexpr int16_t kStructure12Byte = 10, kStructure34Byte = 11, kMuteByte = 12, kEnvModeByte = 13;
constexpr int16_t kStructureKind = kind::kTimbreTo12, kEnvModeKind = kind::kTimbreTo1;

constexpr int16_t kNameColumn = 38, kNameRow = 22;
constexpr int kNameLength = 10;
using keys::kBackspace;
using keys::kEnter;
// A data byte of a MIDI message is below 80h; a code from 80h on would be a
// status byte in the middle of the name's exclusive message.
constexpr uint8_t kFirstStatusByte = 0x80;
// What the partial page covers beside the common page, kept while it is
// open: the parts list with the column between it and the common page, and
// the screen's last column, which still shows the system page. Slots of their
// own, so that the parts list's save made by the timbres page (slot 29, with
// the timbres page's side of that column) is not overwritten.
constexpr int16_t kLeftOfCommonSlot = 34, kRightOfCommonSlot = 35;

TimbreCommon& Common() {
  return modelState.CurrentTimbre.timbre.common;
}
// What the page shows: while comparing, the copy as it was.
const TimbreCommon& ShownCommon() {
  return HeardTimbre().timbre.common;
}

// Where the two structure drawings start: rows 2 and 11 1/2.
int16_t UpperPairTop() {
  return RowY(2);
}
int16_t LowerPairTop() {
  return RowY(11, 2);
}

void ShowName() {
  const std::string name(reinterpret_cast<const char*>(ShownCommon().name), kNameLength);
  PutText(kNameColumn, kNameRow, 0, name);
}

// The common page with everything that belongs to this timbre, except the
// three values.
void ShowCommonScreen() {
  ShowCommonPage();
  ShowDynamicsLabel();
  DrawCommonEnvelopes();
  DrawStructure(ShownCommon().structure12, UpperPairTop());
  DrawStructure(ShownCommon().structure34, LowerPairTop());
  ShowName();
}

// Fields 0..2, shown afresh in every pass.
void ShowCommonValues() {
  const auto at = [](int16_t field) { return CommonFieldPositions[field]; };
  const TimbreCommon& shown = ShownCommon();
  PutNumber(at(kStructure12Field).column, at(kStructure12Field).row, 0,
            int16_t{shown.structure12} + 1);
  PutNumber(at(kStructure34Field).column, at(kStructure34Field).row, 0,
            int16_t{shown.structure34} + 1);
  PutText(at(kEnvModeField).column, at(kEnvModeField).row, 0,
          TableEntry(EnvModeNames, shown.envMode));
}

// Space on a partial: its page, and "*" on to the next ones; then the
// common page again, with the cursor on the partial last edited.
void OpenPartial() {
  TimbreEditorState& s = timbreEditorState;
  EditingState& e = editingState;
  HideFieldCursor(kFieldCursorWindow);
  SaveUnder(kCommonPageSlot);
  // The partial page covers the whole screen: what lies beside the common
  // page is kept too and put back afterwards.
  const int16_t bottom = static_cast<int16_t>(toolkitState.ScreenMaxY);
  DefineWindow(kLeftOfCommonSlot, 0, 0, 37, bottom);
  SaveUnder(kLeftOfCommonSlot);
  DefineWindow(kRightOfCommonSlot, 79, 0, 79, bottom);
  SaveUnder(kRightOfCommonSlot);
  s.CurrentPartial = static_cast<int16_t>(e.CurrentField - kFirstPartialField);
  const bool comparing = undoState.Comparing;
  s.CommonPageActive = false;
  monitorState.SystemPageShown = 0;
  s.PartialPageActive = true;
  for (;;) {
    EditPartial(static_cast<int16_t>(s.CurrentPartial + 1));
    if (!s.NextPartialRequest) break;
    s.CurrentPartial = static_cast<int16_t>((s.CurrentPartial + 1) % kPartialCount);
  }
  e.CurrentField = static_cast<int16_t>(s.CurrentPartial + kFirstPartialField);
  e.ShownField = kNoFieldShown;
  s.CommonPageActive = true;
  s.PartialPageActive = false;
  // Negative slots: put back and released.
  RestoreUnder(-kLeftOfCommonSlot, 0, 0);
  RestoreUnder(-kRightOfCommonSlot, 0, 0);
  // The status panel was put back as it was when the partial page opened.
  if (undoState.Comparing != comparing) ShowStatusPanel();
  ShowCommonScreen();
}

bool CommonBeforeBlink() {
  if (envelopeState.DynamicsOn && monitorState.NoteHeld) DrawCommonEnvelopes();
  const EditingState& e = editingState;
  if (e.SpaceRequest && e.CurrentField >= kFirstPartialField &&
      e.CurrentField <= kLastCommonField) {
    OpenPartial();
    return true;
  }
  return false;
}

// The partial fields only show the switches: a step there changes nothing.
void StepCommonField(int16_t field) {
  switch (field) {
    case kStructure12Field:
      StepParameter(kStructureKind, kStructure12Byte);
      DrawStructure(Common().structure12, UpperPairTop());
      break;
    case kStructure34Field:
      StepParameter(kStructureKind, kStructure34Byte);
      DrawStructure(Common().structure34, LowerPairTop());
      break;
    case kEnvModeField:
      StepParameter(kEnvModeKind, kEnvModeByte);
      break;
    default:
      editingState.PendingStep = 0;
      break;
  }
}

// Ctrl+Z or Ctrl+Y in the name entry: a name character taken back (the
// entry goes back to its cell) or typed again (the entry goes on after it).
// Any other change is the common page's: a beep here, as with nothing to do.
void UndoNameCharacter(bool redo, int& position) {
  const UndoEntry* next = NextUndo(UndoHistory::Timbre, redo);
  const bool nameByte = next && next->Kind == ChangeKind::Bytes && next->Count == 1 &&
                        next->Bytes[0].TimbreIndex >= 0 && next->Bytes[0].TimbreIndex < kNameLength;
  if (!nameByte || !UndoStep(UndoHistory::Timbre, redo)) {
    Beep();
    return;
  }
  ShowName();
  position = LastUndone().Bytes[0].TimbreIndex + (redo ? 1 : 0);
}

void LeaveCommonPage() {
  if (undoState.Comparing) ToggleCompare();
  timbreEditorState.HeardTimbreChanged = false;  // the page is gone
  monitorState.SystemPageShown = 1;
  editingState.ExitRequest = false;
  timbreEditorState.CommonPageActive = false;
}

}  // namespace

void EditTimbre() {
  editingState.SpaceRequest = false;
  timbreEditorState.CommonPageActive = true;
  FieldEditor ed;
  ed.Layout = FieldLayout{.Cells = CommonFieldPositions};
  ed.EntryField = kFirstPartialField;
  ed.FirstField = 0;
  ed.LastField = kLastCommonField;
  ed.ExclusiveArea = kAreaTimbreTemporary;
  ed.AddressBase = TimbreAddressBase();
  ed.ShowPage = ShowCommonScreen;
  ed.BeginPass = [] { ShowHeardTimbreIfChanged(ShowCommonScreen); };
  ed.AfterInput = [] { return timbreEditorState.HeardTimbreChanged; };
  ed.AfterRedraw = [](bool) { ShowCommonValues(); };
  ed.BeforeBlink = CommonBeforeBlink;
  ed.ApplyStep = StepCommonField;
  ed.Leave = LeaveCommonPage;
  ed.History = UndoHistory::Timbre;
  // A change taken back may be one the page draws: everything afresh.
  ed.ShowUndone = ShowCommonScreen;
  RunFieldLoop(ed);
}

void TogglePartialMute(int16_t p) {
  if (undoState.Comparing) {
    Beep();
    return;
  }
  const uint8_t before = Common().partialMute;
  Common().partialMute = static_cast<uint8_t>(Common().partialMute ^ (1u << (p - 1)));
  SendTimbreByte(kMuteByte);
  NoteTimbreByte(kMuteByte, before);
  if (!timbreEditorState.CommonPageActive) return;  // the partial page shows no switches
  // The switches' panel carries the headings of the partial fields: the
  // cursor goes off first and the blink brings it back.
  HideFieldCursor(kFieldCursorWindow);
  ShowPartialSwitches();
}

void ToggleCompare() {
  UndoState& u = undoState;
  u.Comparing = !u.Comparing;
  if (u.Comparing) {
    // The original, whole, where the part plays the edited timbre.
    const unsigned part = modelState.CurrentPart;
    if (part >= 1 && part <= 8) {
      for (int i = 0; i < kTimbreBytes; ++i)
        modelState.SendBuffer[i] = unsavedState.CopyOriginal.timbre[i];
      SendDt1Block(MemoryAddress(ImageArea::TimbreTemporary, part), kTimbreBytes - 1);
    }
  } else {
    SendEditTimbre();
  }
  // The partial page covers the panel: it shows the state when the common
  // page is back.
  if (timbreEditorState.CommonPageActive) ShowStatusPanel();
  if (timbreEditorState.CommonPageActive || timbreEditorState.PartialPageActive)
    timbreEditorState.HeardTimbreChanged = true;
}

void ShowHeardTimbreIfChanged(void (*showPage)()) {
  if (!timbreEditorState.HeardTimbreChanged) return;
  timbreEditorState.HeardTimbreChanged = false;
  RedrawWholeEditor(showPage);
}

void EnterTimbreName() {
  if (undoState.Comparing) {
    Beep();
    return;
  }
  HideFieldCursor(kFieldCursorWindow);
  DefineWindow(kNameEntryWindow, kNameColumn - 1, RowY(kNameRow - 1), kNameColumn + kNameLength - 1,
               RowY(kNameRow));
  SelectWindow(kNameEntryWindow);
  int position = 0;
  for (;;) {
    while (!pc::KeyPressed()) BlinkFieldCursor(kNameEntryWindow);
    const uint8_t key = pc::ReadKey();
    HideFieldCursor(kNameEntryWindow);
    if (key == kEnter) return;
    if (key == keys::kCtrlZ || key == keys::kCtrlY) {
      UndoNameCharacter(key == keys::kCtrlY, position);
    } else if (key == kBackspace) {
      if (position > 0) {
        --position;
        PutText(static_cast<int16_t>(kNameColumn + position), kNameRow, 0, " ");
      }
    } else if (key >= kFirstStatusByte || key == keys::kExtended) {
      // An extended key (0, then its scan code) is no character either: the
      // scan code goes with its 0, or Left would be stored as 00h and "K".
      if (key == keys::kExtended && pc::KeyPressed()) pc::ReadKey();
      Beep();
    } else if (position < kNameLength) {
      const uint8_t before = Common().name[position];
      Common().name[position] = key;
      PutText(static_cast<int16_t>(kNameColumn + position), kNameRow, 0,
              std::string_view(reinterpret_cast<const char*>(&key), 1));
      SendTimbreByte(position);
      NoteTimbreByte(static_cast<int16_t>(position), before);
      ++position;
    }
  }
}

namespace {

// True once the working timbre holds a timbre: all its 246 bytes are data
// bytes of an exclusive message.
bool WorkingTimbreHeld() {
  for (int i = kSlotTimbreByte; i < kSlotTimbreByte + kTimbreBytes; ++i)
    if (modelState.CurrentTimbre[i] >= 0x80) return false;
  return true;
}

}  // namespace

void TimbreEditorKey(uint8_t key, bool extended) {
  using namespace keys;
  const TimbreEditorState& t = timbreEditorState;
  if (!extended) {
    // Q, W, E and R switch partials 1 to 4 on and off.
    constexpr std::string_view kMuteKeys = "QWER";
    if (key == kStar) {
      if (t.PartialPageActive) timbreEditorState.NextPartialRequest = true;
    } else if (kMuteKeys.find(static_cast<char>(key)) != std::string_view::npos) {
      if (t.CommonPageActive || t.PartialPageActive)
        TogglePartialMute(static_cast<int16_t>(kMuteKeys.find(static_cast<char>(key)) + 1));
    }
    return;
  }
  switch (key) {
    case kAltN:
      if (t.CommonPageActive) EnterTimbreName();
      break;
    // The timbre as it was copied, and back to the edited one.
    case kAltC:
      if (t.CommonPageActive || t.PartialPageActive) ToggleCompare();
      break;
    // The envelope graphs' settings; all but the dynamics display only on
    // the partial page, where the graphs they change are shown.
    case kF1:
      if (t.PartialPageActive) HalveTimeBarScale();
      break;
    case kF2:
      if (t.PartialPageActive) DoubleTimeBarScale();
      break;
    case kF3:
      ToggleDynamics();
      break;
    case kF4:
      if (t.PartialPageActive) ToggleTimeBar();
      break;
    case kF9:
      if (t.PartialPageActive) StepTimeBarDelay();
      break;
    // The edited timbre to the current part, whole; before any timbre was
    // copied the working timbre is the start-up's FFh fill, which would put
    // 246 System Reset bytes inside an exclusive message.
    case kF10:
      // While comparing, the part keeps the original.
      if (WorkingTimbreHeld() && !undoState.Comparing) {
        SendEditTimbre();
      } else {
        Beep();
      }
      break;
    default:
      break;
  }
}

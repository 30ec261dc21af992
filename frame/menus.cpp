// The INITIALIZE, SYSTEM and TIMBRE menus.
#include "frame/menus.h"

#include <string>

#include "editing/field_engine.h"
#include "editing/message_line.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/saved_areas.h"
#include "editing/undo.h"
#include "files/file_dialogs.h"
#include "files/disk_errors.h"
#include "files/print_report.h"
#include "frame/audition.h"
#include "frame/beep.h"
#include "frame/input.h"
#include "frame/librarian.h"
#include "frame/mouse.h"
#include "frame/startup.h"
#include "midi/exclusive.h"
#include "midi/input_monitor.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kEsc = 0x1B, kBackspace = 0x08, kEnter = 0x0D, kSpace = 0x20;
// The second code of the extended keys the menus know.
constexpr uint8_t kAltR = 0x13, kAltP = 0x19, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kUp = 0x48,
                  kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kDown = 0x50, kPgDn = 0x51, kIns = 0x52;
constexpr uint8_t kNoCode = 0;  // no second code came (a mouse click)

constexpr uint8_t kLastDeviceId = 31;
constexpr unsigned kDemoNoticeMs = 5000;
constexpr unsigned kAuditionNoticeMs = 1500;
constexpr unsigned kSecondCodeMs = 10;

// The MPU-401's modes besides thru: no timing bytes before channel messages,
// exclusive messages passed to the program, and pitch bend, aftertouch and
// controllers passed as well.
constexpr uint8_t kMpuNoTimingBytes = 0x8B, kMpuPassExclusive = 0x97, kMpuPassControllers = 0x87;

constexpr const char* kInitializePrompt = "INITIALIZE: <D>isk, <I>nitial, <Q>uit";
constexpr const char* kSystemPrompt = "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit";
constexpr const char* kTimbrePrompt = "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>";
constexpr const char* kCopyPrompt = " COPY  : L>d,S>v,<E>dit, <Ins>, <Rtn>";

void DefaultTextStyle() { bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1); }

void ShowNoteOn() { ShowMessage("NOTE ON    Velocity: " + NumberText(input.Velocity, 3)); }

bool Digit1To7(uint8_t key) { return key >= '1' && key <= '7'; }

// The second code of an extended key, 10 ms after the first in the SYSTEM
// menu; none after a mouse click.
uint8_t SecondCode(unsigned waitMs) {
  if (waitMs) pc::Delay(waitMs);
  return pc::KeyPressed() ? pc::ReadKey() : kNoCode;
}

// After a click that WaitCommandKey reported by position: asks the mouse
// again; true with ClickColumn/ClickRow set when the left button was clicked.
bool PolledClick() {
  if (!mouseState.MousePresent) return false;
  editing.MouseClick = false;
  MousePoll();
  const bool click = editing.MouseClick;
  editing.MouseClick = false;
  return click;
}

// ---- SYSTEM ------------------------------------------------------------------------

// Space: the editor of what the part cursor is on.
void OpenSystemEditor() {
  MarkPart(true);
  editing.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  editing.KeysEnabled = true;
  if (editing.MasterSelected) {
    EditMaster();
  } else if (model.CurrentPart == kPartCount) {
    EditRhythm();
  } else {
    EditPart(model.CurrentPart);
  }
  editing.ExitRequest = false;
  RestoreUnder(kSystemPageSlot, 0, 0);
  ShowSystemTitle();
  ShowMasterValues();
  editing.CursorShown = true;
}

void SystemFileDialog(bool load) {
  MarkPart(true);
  editing.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  if (load) {
    LoadSystemDialog();
    RepaintAfterDirectory(2);
    if (model.SystemLoaded) {
      ClearHistory(UndoHistory::SetUp);  // a new set-up: nothing of the old one to take back
      RefreshMainPage();
      SendSystem();
    }
  } else {
    SaveSystemDialog();
    RepaintAfterDirectory(2);
    ShowSystemName();
  }
  editing.CursorShown = true;
}

// Where a menu goes on after a command: to its prompt (A), back to its wait
// (B), to the exit check (C), or out at once.
enum class Next { Prompt, Wait, Check, Leave };

struct MenuSteps {
  void (*prompt)();                 // shows the prompt
  void (*wait)();                   // waits for one command into LastKey
  Next (*ordinary)(uint8_t key);    // runs an ordinary key's command
  Next (*extended)();               // runs an extended key's or a click's
};

// The loop every menu is: a key while an audition note sounds only stops
// it; the menu is left when a command says so, or at the exit check with
// ExitRequest set.
void RunMenu(const MenuSteps& m) {
  Next next = Next::Prompt;
  for (;;) {
    if (next == Next::Prompt) m.prompt();
    m.wait();
    if (input.NoteSounding) {
      AuditionNoteOff();
      next = Next::Prompt;
      continue;
    }
    next = input.LastKey != 0 ? m.ordinary(input.LastKey) : m.extended();
    if (next == Next::Leave) return;
    if (next == Next::Check) {
      if (editing.ExitRequest) return;
      next = Next::Prompt;
    }
  }
}

// One ordinary key of the SYSTEM menu.
Next SystemOrdinaryKey(uint8_t key) {
  if (Digit1To7(key)) {
    AuditionNoteToggle();
    ShowNoteOn();
    return Next::Wait;
  }
  switch (key) {
    case '0':
      StepVelocity();
      return Next::Wait;
    case kSpace:
      OpenSystemEditor();
      return Next::Check;
    case 'L':
    case 'S':
      SystemFileDialog(key == 'L');
      return Next::Check;
    case 'T':
      TimbreMenu();
      return Next::Check;
    case 'Q': {
      uint8_t answer = 0;
      PromptChoice(" Exit ?  <Y>es,  <N>o", "YN", answer);
      if (answer == 'Y') editing.ExitRequest = true;
      return Next::Check;
    }
    default:
      Beep();
      return Next::Wait;
  }
}

// An extended key or a click of the SYSTEM menu.
Next SystemExtendedKey() {
  const uint8_t code = SecondCode(kSecondCodeMs);
  MarkPart(false);
  if (code == kNoCode && PolledClick()) {
    const int16_t column = editing.ClickColumn, row = editing.ClickRow;
    if (column < 38 && row > 1 && row < 20) model.CurrentPart = static_cast<uint8_t>(row / 2);
    editing.MasterSelected = column > 40 && row > 8 && row < 12;
  }
  switch (code) {
    case kAltR:
      ResetToDefaults();
      ClearHistory(UndoHistory::SetUp);
      RefreshMainPage();
      LoadInitialBank();
      if (files.DiskErrorFlag) return Next::Leave;
      ShowUnitNumber();
      ShowPartLine(model.CurrentPart);
      MarkPart(true);
      return Next::Prompt;
    case kAltP:
      PrintSetUp();
      return Next::Prompt;
    case kF5:
    case kF6:
      ThruModeKey(code);
      break;
    case kF7:
      if (exclusive.DeviceId > 0) --exclusive.DeviceId;
      ShowUnitNumber();
      break;
    case kF8:
      if (exclusive.DeviceId < kLastDeviceId) ++exclusive.DeviceId;
      ShowUnitNumber();
      break;
    case kUp:
      if (model.CurrentPart > 1) --model.CurrentPart;
      break;
    case kDown:
      if (model.CurrentPart < kPartCount) ++model.CurrentPart;
      break;
    case kLeft:
      editing.MasterSelected = 0;
      break;
    case kRight:
      editing.MasterSelected = 1;
      break;
    default:
      break;
  }
  ShowPartLine(model.CurrentPart);
  MarkPart(true);
  return Next::Wait;
}

// ---- TIMBRE ------------------------------------------------------------------------

void TimbrePrompt() {
  DefaultTextStyle();
  exclusive.TransferError = 0;
  DrawBankEntry(kEntrySelect);
  ShowMessage(librarian.TimbreCopied ? kCopyPrompt : kTimbrePrompt);
}

void ToggleAudition() {
  librarian.AuditionOn = !librarian.AuditionOn;
  if (!librarian.AuditionOn) {
    ShowMessage("Audition : Off");
    // The part plays its own program again.
    SendProgramChange(model.image.partProgram[model.CurrentPart - 1], mpu.CurrentChannel);
    ShowPartLine(model.CurrentPart);
  } else {
    ShowMessage("Audition : On");
  }
  pc::Delay(kAuditionNoticeMs);
}

void LoadBank() {
  ShowMessage(" ");
  SaveUnder(kTimbresPageSlot);
  LoadBankDialog();
  RepaintAfterDirectory(1);
  DrawBankView();
  if (files.BankLoaded) {
    ShowBankName();
    if (model.CurrentBank == 2) SendBank();
  }
  files.BankLoaded = 0;
}

void EditCopiedTimbre() {
  ClearAllNoteMarks();
  SaveUnder(kPartsListSlot);
  SaveUnder(kTimbresPageSlot);
  editing.KeysEnabled = true;
  EditTimbre();
  RestoreUnder(kPartsListSlot, 0, 0);
  ShowStatusPanel();
  ShowTimbresPage();
  ShowAllPartLines();
  SendEditTimbre();
}

// One ordinary key of the TIMBRE menu.
Next TimbreOrdinaryKey(uint8_t key) {
  if (Digit1To7(key)) {
    AuditionNoteToggle();
    ShowNoteOn();
    DrawBankEntry(kEntrySelect);
    return Next::Wait;
  }
  switch (key) {
    case kEsc:
    case kBackspace:
      editing.ExitRequest = true;
      return Next::Leave;
    case '0':
      StepVelocity();
      break;
    case 'A':
      ToggleAudition();
      break;
    case 'G':
      if (model.CurrentBank == 2) {
        ReceiveBank();
        if (exclusive.TransferError) return Next::Prompt;
        DrawBankView();
      }
      break;
    case 'L':
      LoadBank();
      break;
    case 'S':
      UpdateCurrentSlot();
      if (SlotInUse(model.CurrentBank, static_cast<uint8_t>(model.CurrentSlot))) {
        ShowMessage(" ");
        SaveUnder(kTimbresPageSlot);
        SaveBankDialog();
        RepaintAfterDirectory(1);
      }
      break;
    case kEnter:
      CopyOrRelease();
      break;
    case 'E':
    case kSpace:
      if (librarian.TimbreCopied) EditCopiedTimbre();
      break;
    default:
      Beep();
      break;
  }
  return Next::Check;
}

// An extended key or a click of the TIMBRE menu.
Next TimbreExtendedKey() {
  uint8_t code = SecondCode(0);
  if (code == kNoCode && PolledClick()) {
    const int16_t column = editing.ClickColumn, row = editing.ClickRow;
    if (column > 58) {
      model.CurrentBank = 2;
    } else if (column >= 40) {
      model.CurrentBank = 1;
    }
    if (column > 39 && row > 1 && row < 18) librarian.BankRow = static_cast<uint8_t>(row + 1);
    if (row == 1) code = kPgUp;
    if (row == 18) code = kPgDn;
  }
  uint8_t& page = model.BankPage[model.CurrentBank - 1];
  switch (code) {
    case kF5:
    case kF6:
      ThruModeKey(code);
      break;
    case kUp:
      if (librarian.BankRow > kFirstBankRow) --librarian.BankRow;
      break;
    case kDown:
      if (librarian.BankRow < kLastBankRow) ++librarian.BankRow;
      break;
    case kLeft:
      model.CurrentBank = 1;
      break;
    case kRight:
      model.CurrentBank = 2;
      break;
    case kPgUp:
      if (page > 0) --page;
      DrawBankView();
      break;
    case kPgDn:
      if (page < 3) ++page;
      DrawBankView();
      break;
    case kIns:
      InsertQuestion();
      return Next::Prompt;
    default:
      break;
  }
  DrawBankEntry(kEntrySelect);
  return Next::Wait;
}

void EnterTimbreMenu() {
  MarkPart(true);
  editing.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  ShowTimbresPage();
  if (model.SystemLoaded || model.BankViewsStale) {
    // A new set-up: both bank views anew, bank 1 selected.
    for (uint8_t bank = 2; bank >= 1; --bank) {
      model.CurrentBank = bank;
      ShowBankName();
      DrawBankView();
    }
    model.SystemLoaded = 0;
    model.BankViewsStale = 0;
  }
  if (librarian.TimbreCopied) SendEditTimbre();
}

void LeaveTimbreMenu() {
  SaveUnder(kTimbresPageSlot);
  RestoreUnder(kSystemPageSlot, 0, 0);
  ShowSystemTitle();
  SendProgramChange(model.image.partProgram[model.CurrentPart - 1], mpu.CurrentChannel);
  ShowPartLine(model.CurrentPart);
  editing.CursorShown = true;
  editing.ExitRequest = false;
}

}  // namespace

void InitializeMenu() {
  editing.ExitRequest = false;
  ShowSystemScreen();
  monitor.SystemPageShown = 1;
  editing.MasterSelected = 0;
  model.CurrentPart = 1;
  librarian.BankRow = kFirstBankRow;

  MpuDetect();
  if (!mpu.MpuPresent) {
    ShowMessage("MPU not present !  DEMO mode active");
    pc::Delay(kDemoNoticeMs);
  }
  MpuChannelThruMode();
  MpuCommand(kMpuNoTimingBytes);
  MpuCommand(kMpuPassExclusive);
  MpuCommand(kMpuPassControllers);
  MouseReset();

  do {
    uint8_t choice = 0;
    PromptChoice(kInitializePrompt, "DIQ", choice);
    if (choice == 'I') {
      ResetToDefaults();
      ClearHistory(UndoHistory::SetUp);
    } else if (choice == 'D') {
      LoadSystemDialog();
      RepaintAfterDirectory(2);
      if (model.SystemLoaded) ClearHistory(UndoHistory::SetUp);
    } else {
      MpuDetect();  // leaves the card reset
      return;
    }
  } while (!model.SystemLoaded);

  LoadInitialBank();
  if (files.DiskErrorFlag) return;
  RefreshMainPage();
  MarkPart(true);
  SendSystem();
  model.SystemLoaded = 1;
  SystemMenu();
  MpuDetect();
}

void SystemMenu() {
  monitor.SystemPageShown = 1;
  RunMenu({[] { ShowMessage(kSystemPrompt); },
           [] {
             exclusive.TransferError = 0;
             editing.AddressBase = 0;
             WaitCommandKey(kPartCursorWindow);
           },
           SystemOrdinaryKey, SystemExtendedKey});
  if (!editing.ExitRequest) return;  // the library bank could not be read
  editing.ExitRequest = false;
  MarkPart(true);
  editing.CursorShown = false;
}

void TimbreMenu() {
  EnterTimbreMenu();
  RunMenu({TimbrePrompt,
           [] {
             editing.KeysEnabled = false;
             WaitCommandKey(0);
             DrawBankEntry(kEntryDeselect);
           },
           TimbreOrdinaryKey, TimbreExtendedKey});
  LeaveTimbreMenu();
}

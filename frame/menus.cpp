// The INITIALIZE, SYSTEM and TIMBRE menus.
#include "frame/menus.h"

#include <string>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "files/disk_errors.h"
#include "files/file_dialogs.h"
#include "files/print_report.h"
#include "frame/librarian.h"
#include "frame/startup.h"
#include "input/audition.h"
#include "input/command_wait.h"
#include "library_page/library_page.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "monitor/input_monitor.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "screen/saved_areas.h"
#include "sound/beep.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

namespace {

using namespace keys;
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

void DefaultTextStyle() {
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
}

// The built-in set-up, as <I>nitial and Alt+R give it: the module resets all
// its parameters first, then the image takes the defaults and the set-up's
// history ends. The caller sends the image.
void PutInDefaults() {
  ResetTarget();
  ResetToDefaults();
  ClearHistory(UndoHistory::SetUp);
}

void ShowNoteOn() {
  ShowMessage("NOTE ON    Velocity: " + NumberText(inputState.Velocity, 3));
}

bool Digit1To7(uint8_t key) {
  return key >= '1' && key <= '7';
}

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
  editingState.MouseClick = false;
  MousePoll();
  const bool click = editingState.MouseClick;
  editingState.MouseClick = false;
  return click;
}

// ---- SYSTEM ------------------------------------------------------------------------

// Space: the editor of what the part cursor is on.
void OpenSystemEditor() {
  MarkPart(true);
  editingState.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  editingState.KeysEnabled = true;
  if (editingState.MasterSelected) {
    EditMaster();
  } else if (modelState.CurrentPart == kPartCount) {
    EditRhythm();
  } else {
    EditPart(modelState.CurrentPart);
  }
  editingState.ExitRequest = false;
  RestoreUnder(kSystemPageSlot, 0, 0);
  ShowSystemTitle();
  ShowMasterValues();
  editingState.CursorShown = true;
}

void SystemFileDialog(bool load) {
  MarkPart(true);
  editingState.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  if (load) {
    LoadSystemDialog();
    RepaintAfterDirectory(2);
    if (modelState.SystemLoaded) {
      ClearHistory(UndoHistory::SetUp);  // a new set-up: nothing of the old one to take back
      RefreshMainPage();
      SendSystem();
    }
  } else {
    SaveSystemDialog();
    RepaintAfterDirectory(2);
    ShowSystemName();
  }
  editingState.CursorShown = true;
}

// Where a menu goes on after a command: to its prompt (A), back to its wait
// (B), to the exit check (C), or out at once.
enum class Next { Prompt, Wait, Check, Leave };

struct MenuSteps {
  void (*prompt)();               // shows the prompt
  void (*wait)();                 // waits for one command into LastKey
  Next (*ordinary)(uint8_t key);  // runs an ordinary key's command
  Next (*extended)();             // runs an extended key's or a click's
};

// The loop every menu is: a key while an audition note sounds only stops
// it; the menu is left when a command says so, or at the exit check with
// ExitRequest set.
void RunMenu(const MenuSteps& m) {
  Next next = Next::Prompt;
  for (;;) {
    if (next == Next::Prompt) m.prompt();
    m.wait();
    if (inputState.NoteSounding) {
      AuditionNoteOff();
      next = Next::Prompt;
      continue;
    }
    next = inputState.LastKey != 0 ? m.ordinary(inputState.LastKey) : m.extended();
    if (next == Next::Leave) return;
    if (next == Next::Check) {
      if (editingState.ExitRequest) return;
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
      if (answer == 'Y') editingState.ExitRequest = true;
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
    const int16_t column = editingState.ClickColumn, row = editingState.ClickRow;
    if (column < 38 && row > 1 && row < 20) modelState.CurrentPart = static_cast<uint8_t>(row / 2);
    editingState.MasterSelected = column > 40 && row > 8 && row < 12;
  }
  switch (code) {
    case kAltR:
      PutInDefaults();
      RefreshMainPage();
      LoadInitialBank();
      if (filesState.DiskErrorFlag) return Next::Leave;
      ShowUnitNumber();
      ShowPartLine(modelState.CurrentPart);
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
      if (exclusiveState.DeviceId > 0) --exclusiveState.DeviceId;
      ShowUnitNumber();
      break;
    case kF8:
      if (exclusiveState.DeviceId < kLastDeviceId) ++exclusiveState.DeviceId;
      ShowUnitNumber();
      break;
    case kUp:
      if (modelState.CurrentPart > 1) --modelState.CurrentPart;
      break;
    case kDown:
      if (modelState.CurrentPart < kPartCount) ++modelState.CurrentPart;
      break;
    case kLeft:
      editingState.MasterSelected = 0;
      break;
    case kRight:
      editingState.MasterSelected = 1;
      break;
    default:
      break;
  }
  ShowPartLine(modelState.CurrentPart);
  MarkPart(true);
  return Next::Wait;
}

// ---- TIMBRE ------------------------------------------------------------------------

void TimbrePrompt() {
  DefaultTextStyle();
  exclusiveState.TransferError = 0;
  DrawBankEntry(kEntrySelect);
  ShowMessage(modelState.TimbreCopied ? kCopyPrompt : kTimbrePrompt);
}

void ToggleAudition() {
  librarianState.AuditionOn = !librarianState.AuditionOn;
  if (!librarianState.AuditionOn) {
    ShowMessage("Audition : Off");
    // The part plays its own program again.
    SendProgramChange(modelState.image.partProgram[modelState.CurrentPart - 1],
                      mpuState.CurrentChannel);
    ShowPartLine(modelState.CurrentPart);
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
  if (filesState.BankLoaded) {
    ShowBankName();
    if (modelState.CurrentBank == 2) SendBank();
  }
  filesState.BankLoaded = 0;
}

void EditCopiedTimbre() {
  ClearAllNoteMarks();
  SaveUnder(kPartsListSlot);
  SaveUnder(kTimbresPageSlot);
  editingState.KeysEnabled = true;
  EditTimbre();
  RestoreUnder(kPartsListSlot, 0, 0);
  ShowStatusPanel();
  ShowTimbresPage();
  ShowAllPartLines();
  SendEditTimbre();
}

// Alt+L: the library page over the bank views. Enter there copies the
// timbre under its cursor as Enter copies a slot (asking first whether a copy
// already held is to be released); the timbres page comes back as it was.
void OpenLibraryPage() {
  UpdateCurrentSlot();
  const bool audition = librarianState.AuditionOn && !modelState.TimbreCopied;
  SaveUnder(kTimbresPageSlot);
  TimbreSlot chosen{};
  bool take = false;
  while (RunLibraryPage(audition, modelState.CurrentSlot, chosen) == LibraryChoice::Chosen) {
    if (!modelState.TimbreCopied || ReleaseQuestion()) {
      take = true;
      break;
    }
  }
  RestoreUnder(kTimbresPageSlot, 0, 0);
  if (take) TakeCopy(chosen);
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
      editingState.ExitRequest = true;
      return Next::Leave;
    case '0':
      StepVelocity();
      break;
    case 'A':
      ToggleAudition();
      break;
    case 'G':
      if (modelState.CurrentBank == 2) {
        ReceiveBank();
        if (exclusiveState.TransferError) return Next::Prompt;
        DrawBankView();
      }
      break;
    case 'L':
      LoadBank();
      break;
    case 'S':
      UpdateCurrentSlot();
      if (SlotInUse(modelState.CurrentBank, static_cast<uint8_t>(modelState.CurrentSlot))) {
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
      if (modelState.TimbreCopied) EditCopiedTimbre();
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
    const int16_t column = editingState.ClickColumn, row = editingState.ClickRow;
    if (column > 58) {
      modelState.CurrentBank = 2;
    } else if (column >= 40) {
      modelState.CurrentBank = 1;
    }
    if (column > 39 && row > 1 && row < 18) librarianState.BankRow = static_cast<uint8_t>(row + 1);
    if (row == 1) code = kPgUp;
    if (row == 18) code = kPgDn;
  }
  uint8_t& page = modelState.BankPage[modelState.CurrentBank - 1];
  switch (code) {
    case kF5:
    case kF6:
      ThruModeKey(code);
      break;
    case kUp:
      if (librarianState.BankRow > kFirstBankRow) --librarianState.BankRow;
      break;
    case kDown:
      if (librarianState.BankRow < kLastBankRow) ++librarianState.BankRow;
      break;
    case kLeft:
      modelState.CurrentBank = 1;
      break;
    case kRight:
      modelState.CurrentBank = 2;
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
    case kAltL:
      OpenLibraryPage();
      return Next::Prompt;
    default:
      break;
  }
  DrawBankEntry(kEntrySelect);
  return Next::Wait;
}

void EnterTimbreMenu() {
  MarkPart(true);
  editingState.CursorShown = false;
  SaveUnder(kSystemPageSlot);
  ShowTimbresPage();
  if (modelState.SystemLoaded || modelState.BankViewsStale) {
    // A new set-up: both bank views anew, bank 1 selected.
    for (uint8_t bank = 2; bank >= 1; --bank) {
      modelState.CurrentBank = bank;
      ShowBankName();
      DrawBankView();
    }
    modelState.SystemLoaded = 0;
    modelState.BankViewsStale = 0;
  }
  if (modelState.TimbreCopied) SendEditTimbre();
}

void LeaveTimbreMenu() {
  SaveUnder(kTimbresPageSlot);
  RestoreUnder(kSystemPageSlot, 0, 0);
  ShowSystemTitle();
  SendProgramChange(modelState.image.partProgram[modelState.CurrentPart - 1],
                    mpuState.CurrentChannel);
  ShowPartLine(modelState.CurrentPart);
  editingState.CursorShown = true;
  editingState.ExitRequest = false;
}

}  // namespace

void InitializeMenu() {
  editingState.ExitRequest = false;
  ShowSystemScreen();
  monitorState.SystemPageShown = 1;
  editingState.MasterSelected = 0;
  modelState.CurrentPart = 1;
  librarianState.BankRow = kFirstBankRow;

  MpuDetect();
  if (!mpuState.MpuPresent) {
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
      PutInDefaults();
    } else if (choice == 'D') {
      LoadSystemDialog();
      RepaintAfterDirectory(2);
      if (modelState.SystemLoaded) ClearHistory(UndoHistory::SetUp);
    } else {
      MpuDetect();  // leaves the card reset
      return;
    }
  } while (!modelState.SystemLoaded);

  LoadInitialBank();
  if (filesState.DiskErrorFlag) return;
  RefreshMainPage();
  MarkPart(true);
  SendSystem();
  modelState.SystemLoaded = 1;
  SystemMenu();
  MpuDetect();
}

void SystemMenu() {
  monitorState.SystemPageShown = 1;
  RunMenu({[] { ShowMessage(kSystemPrompt); },
           [] {
             exclusiveState.TransferError = 0;
             editingState.AddressBase = 0;
             WaitCommandKey(kPartCursorWindow);
           },
           SystemOrdinaryKey, SystemExtendedKey});
  if (!editingState.ExitRequest) return;  // the library bank could not be read
  editingState.ExitRequest = false;
  MarkPart(true);
  editingState.CursorShown = false;
}

void TimbreMenu() {
  EnterTimbreMenu();
  RunMenu({TimbrePrompt,
           [] {
             editingState.KeysEnabled = false;
             WaitCommandKey(0);
             DrawBankEntry(kEntryDeselect);
           },
           TimbreOrdinaryKey, TimbreExtendedKey});
  LeaveTimbreMenu();
}

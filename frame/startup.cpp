// The main program: start-up in its fixed order, then shutdown in reverse.
#include "frame/startup.h"

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/panels.h"
#include "editing/system_editors.h"
#include "editing/undo.h"
#include "files/disk_errors.h"
#include "files/disk_library.h"
#include "frame/librarian.h"
#include "frame/menus.h"
#include "frame/notice.h"
#include "frame/page_build.h"
#include "frame/screen_regions.h"
#include "input/command_wait.h"
#include "input/input_hooks.h"
#include "library/program_library.h"
#include "library_page/library_page.h"
#include "midi/exclusive.h"
#include "midi/midi_hooks.h"
#include "midi/mpu_driver.h"
#include "midi/port_watch.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"
#include "monitor/input_monitor.h"
#include "monitor/monitor_hooks.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "screen/saved_areas.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

namespace {

// Each state to a fresh value of its own type.
template <class... State>
void MakeFresh(State&... state) {
  ((state = State{}), ...);
}

// The hooks through which the lower layers reach the higher ones.
void InstallHooks() {
  midiHooks.ShowMessage = ShowMessage;
  midiHooks.ReportError = ReportError;
  midiHooks.DrawBankView = DrawBankView;
  midiHooks.ShowPartTimbre = ShowSentPartTimbre;
  midiHooks.ShowPortNews = ShowNewsOnMessageLine;
  inputHooks.MidiInputMonitor = MidiInputMonitor;
  monitorHooks.DispatchKey = DispatchKey;
  monitorHooks.ShowPartTimbreName = ShowPartTimbreName;
  editingHooks.EditorKey = TimbreEditorKey;
}

}  // namespace

void ResetAllSubsystems() {
  // Every subsystem's state (the globals declared "extern ...State name;"):
  // the test of the start-up fails for one that is missing here.
  MakeFresh(modelState, toolkitState, mouseState, inputState, panelState, messageLineState,
            editingState, pageBuildState, pageState, librarianState, mpuState, exclusiveState,
            monitorState, filesState, timbreEditorState, envelopeState, portWatchState, undoState,
            unsavedState, libraryState, libraryPageState);
  InstallHooks();
  // A close of the PC's window asks only when it would lose something.
  pc::SetUnsavedWorkProbe([] { return UnsavedWork(modelState.TimbreCopied != 0); });
}

void TimbristMain() {
  ResetAllSubsystems();
  pc::ConsoleClearScreen();

  // On failure the program ends here with exit code 1.
  InitGraphics();
  // Toolkit errors end the program; framed windows get title bars.
  SetErrorsFatal();
  TitleBarsOn();
  // Text is placed by its left end and its bottom line.
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
  // The windows and worlds the pages rely on.
  SetUpScreenRegions();

  // Without the timbre store there is nothing to edit: the program stops in
  // order, back on the text screen, with exit code 1.
  if (!AllocateTimbreStore()) {
    ReturnToTextScreen();
    pc::ConsoleWriteLine("Not enough memory for the timbre store (32768 bytes needed)");
    pc::Exit(1);
  }
  ClearMemoryImage();
  // A first start: the disk's banks make the user's sound library.
  AddDiskToNewLibrary();
  // The mouse, when a driver answers.
  MouseDetect();
  MouseReset();
  MouseShow();
  // The notice, unless the user has asked to go without it.
  if (!pc::NoticeSkipped()) ShowNotice();
  ShowGraphicsInfo();
  // Every page drawn once and its screen bytes saved.
  BuildPages();
  ClearWholeScreen();
  // The MPU-401 interrupt handler; news of the MIDI cable behind the card
  // goes to the message line from now on.
  MpuInstall();
  portWatchState.NewsShown = 1;
  // The menus; everything the user does happens in here.
  InitializeMenu();

  // Shutdown, in reverse: the MPU-401 handler out and the old vector back,
  // the store back to the heap, every window slot's saved bytes released.
  MpuRemove();
  ClearGraphicsScreen();
  ReleaseTimbreStore();
  ReleaseAllUnder();
  ReturnToTextScreen();
  pc::ConsoleClearScreen();
  pc::Exit(0);
}

void RepaintAfterDirectory(uint8_t page) {
  if (!filesState.ScreenOverwritten) return;
  if (page == 1) {
    ShowTimbresPage();
  } else {
    RestoreUnder(kSystemPageSlot, 0, 0);
    ShowSystemTitle();
  }
  filesState.ScreenOverwritten = 0;
}

// The main program: start-up in its fixed order, then shutdown in reverse.
#include "frame/startup.h"

#include "editing/field_engine.h"
#include "editing/message_line.h"
#include "editing/pages.h"
#include "editing/panels.h"
#include "editing/saved_areas.h"
#include "editing/undo.h"
#include "files/disk_errors.h"
#include "frame/input.h"
#include "frame/librarian.h"
#include "frame/menus.h"
#include "frame/mouse.h"
#include "frame/notice.h"
#include "frame/page_build.h"
#include "frame/screen_regions.h"
#include "midi/exclusive.h"
#include "midi/input_monitor.h"
#include "midi/mpu_driver.h"
#include "midi/port_watch.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

void StartRunTimeUnits() {
  model = MemoryImageState{};
  toolkit = ToolkitState{};  // graphics off, every window and world zero
  mouseState = MouseState{};
  input = InputState{};
  panels = PanelState{};
  messageLine = MessageLineState{};
  editing = EditingState{};
  pageBuild = PageBuildState{};
  pages = PageState{};
  librarian = LibrarianState{};
  mpu = MpuDriverState{};
  exclusive = ExclusiveState{};
  monitor = InputMonitorState{};
  files = FilesState{};
  timbreEditor = TimbreEditorState{};
  envelopes = EnvelopeState{};
  portWatch = PortWatchState{};
  undo = UndoState{};
  unsaved = UnsavedWorkState{};
  // A close of the PC's window asks only when it would lose something.
  pc::SetUnsavedWorkProbe([] { return UnsavedWork(librarian.TimbreCopied != 0); });
}

void TimbristMain() {
  // 1. The run-time units: screen and keyboard, printer, graphics kernel.
  StartRunTimeUnits();
  // 2. The text screen.
  pc::ConsoleClearScreen();

  // 3. Graphics; on failure the program ends here with exit code 1.
  InitGraphics();
  // 4. Toolkit errors end the program; framed windows get title bars.
  SetErrorsFatal();
  TitleBarsOn();
  // 5. Text is placed by its left end and its bottom line.
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
  // 6. The windows and worlds the pages rely on.
  SetUpScreenRegions();

  // 7. The timbre store. Without it there is nothing to edit: the program
  //    stops in order, back on the text screen, with exit code 1.
  if (!AllocateTimbreStore()) {
    ReturnToTextScreen();
    pc::ConsoleWriteLine("Not enough memory for the timbre store (32768 bytes needed)");
    pc::Exit(1);
  }
  // 8. The memory image into its empty state.
  ClearMemoryImage();
  // 9. The mouse, when a driver answers.
  MouseDetect();
  MouseReset();
  MouseShow();
  // 10. The notice, unless the user has asked to go without it.
  if (!pc::NoticeSkipped()) ShowNotice();
  // 11. The information screen.
  ShowGraphicsInfo();
  // 12. Every page drawn once and its screen bytes saved.
  BuildPages();
  // 13. The background over the whole screen.
  ClearWholeScreen();
  // 14. The MPU-401 interrupt handler; news of the MIDI cable behind the
  //     card goes to the message line from now on.
  MpuInstall();
  portWatch.TellUser = ShowNewsOnMessageLine;
  // 15. The menus; everything the user does happens in here.
  InitializeMenu();

  // Shutdown.
  // 1. The MPU-401 handler out, the old vector back.
  MpuRemove();
  // 2. The graphics screen cleared.
  ClearGraphicsScreen();
  // 3. The timbre store back to the heap.
  ReleaseTimbreStore();
  // 4. The saved screen bytes of every window slot.
  ReleaseAllUnder();
  // 5. Back to the text screen.
  ReturnToTextScreen();
  // 6. The text screen again; exit code 0.
  pc::ConsoleClearScreen();
  pc::Exit(0);
}

void RepaintAfterDirectory(uint8_t pages) {
  if (!files.ScreenOverwritten) return;
  if (pages == 1) {
    ShowTimbresPage();
  } else {
    RestoreUnder(kSystemPageSlot, 0, 0);
    ShowSystemTitle();
  }
  files.ScreenOverwritten = 0;
}

// The main program: start-up in its fixed order, then shutdown in reverse.
#include "frame/startup.h"

#include "model/memory_image.h"
#include "platform/pc.h"

void TimbristMain() {
  // 1. The run-time units: screen and keyboard, printer, graphics kernel.
  model = MemoryImageState{};
  // 2. The text screen.
  pc::ConsoleClearScreen();

  // 7. The timbre store. Without it there is nothing to edit: the program
  //    stops in order, back on the text screen, with exit code 1.
  if (!AllocateTimbreStore()) {
    // ReturnToTextScreen belongs here once graphics are up.
    pc::ConsoleWriteLine("Not enough memory for the timbre store (32768 bytes needed)");
    pc::Exit(1);
  }
  // 8. The memory image into its empty state.
  ClearMemoryImage();

  // Shutdown.
  // 3. The timbre store back to the heap.
  ReleaseTimbreStore();
  // 6. The text screen again; exit code 0.
  pc::ConsoleClearScreen();
  pc::Exit(0);
}

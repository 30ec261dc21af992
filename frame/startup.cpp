// The main program: start-up in its fixed order, then shutdown in reverse.
#include "frame/startup.h"

#include "platform/pc.h"

void TimbristMain() {
  // 1. The run-time units: screen and keyboard, printer, graphics kernel.
  // 2. The text screen.
  pc::ConsoleClearScreen();

  // Shutdown.
  // 6. The text screen again; exit code 0.
  pc::ConsoleClearScreen();
  pc::Exit(0);
}

// Start-up and shutdown: the main program.
#pragma once

// Brings the PC from the DOS text screen to the running editor and back, in
// the fixed order of the start-up and shutdown steps; ends with exit code 0.
void TimbristMain();

// Start-up step 1: the run-time units started, every subsystem's state fresh
// (graphics off, no window, world or saved area, the image not yet cleared).
void StartRunTimeUnits();

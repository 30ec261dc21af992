// Start-up and shutdown: the main program.
#pragma once

// Brings the PC from the DOS text screen to the running editor and back, in
// the fixed order of the start-up and shutdown steps; ends with exit code 0.
void TimbristMain();

// The command menus, shown on the command line: INITIALIZE at start-up until
// a set-up exists, SYSTEM on the system page, TIMBRE on the timbres page (the
// librarian). Each is a loop: the prompt, one command key or mouse click, the
// command. Quitting the SYSTEM menu ends the program.
#pragma once

// Detects the card, sets its modes, waits until a set-up exists (built in or
// from disk), loads the library bank, sends the set-up and runs the SYSTEM
// menu. Returns when the program is to end.
void InitializeMenu();
// The SYSTEM menu; returns after the exit question is answered Y, or when the
// library bank cannot be read after Alt-R.
void SystemMenu();
// The TIMBRE menu; returns to the SYSTEM menu on Esc, Backspace or both
// mouse buttons.
void TimbreMenu();

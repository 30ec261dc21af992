// Note audition: the digit keys play an A on the selected part's channel so
// that the user hears the sound being edited, and the note marks on the parts
// list show which parts a note (played here or arriving at MIDI in) sounds on.
#pragma once

// For the digit 1..7 in LastKey: stops a sounding note, or else plays note
// digit x 12 + 21 with Velocity on CurrentChannel and shows the note marks.
// Nothing while the selected part is switched off (CurrentChannel 16).
void AuditionNoteToggle();
// Stops the audition note: key 0 in LastKey also steps the velocity, and a
// key code still waiting (the scan code of an extended key) is read into
// LastKey. Note-off with velocity 40h, marks erased.
void AuditionNoteOff();
// Velocity + 30; past 120 it starts again at 30.
void StepVelocity();
// The double-note glyph in MarkColor (show) or the background (erase) in front
// of every part whose MIDI channel is InputChannel, while the system page is
// on screen.
void ShowNoteMarks();
void EraseNoteMarks();
// The glyph erased on all nine part rows (while the system page is on screen).
void ClearAllNoteMarks();

// The first start that finds no sound library makes one of the disk's own
// banks and set-ups, so that a new user's library page is never empty.
#pragma once

// When the PC names a library file (pc::LibraryFile) and nothing stands
// there yet: the library made, with the timbres of every .BNK and .MTS file
// of drive C: that the program would load. Quiet; a library that cannot be
// made is left for the page to report.
void AddDiskToNewLibrary();

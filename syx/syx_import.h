// A .syx stream into a .BNK or an .MTS: the data sets are played into a model
// of the module's memory, which then fills the program's image as the module
// would have it, and the image is laid out as the program saves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "syx/syx_notes.h"

struct SyxImportOptions {
  SyxFileKind into = SyxFileKind::Bank;
  // 0: a timbre sent to a part's timbre temporary area goes to the slot of the
  // part's number; 1..64: the first such timbre goes to this slot, the next
  // to the one after it, in part order.
  unsigned slot = 0;
  // The notes made into text (in the file's order); the rest are counted.
  size_t notesMade = SIZE_MAX;
};

// The notes the command's report shows.
inline constexpr size_t kSyxNotesShown = 100;

// .BNK: timbre memory fills the slots by address, the parts' timbres the slots
// above; set-up data has no place and is skipped. .MTS: the built-in set-up
// with everything the stream wrote over it, the programs of parts 1..8 those
// whose patch the part holds, and the timbres as for a .BNK. `file` is empty
// when nothing of the stream reached the file.
SyxOutcome ImportSyx(const uint8_t* bytes, size_t size, const SyxImportOptions& options);

// A whole input file: a .syx stream, or the exclusive events of a MIDI file
// or of a RIFF MIDI file (by its name or its first bytes), the notes at
// offsets of the file. False, with `error` saying why, for a MIDI file that
// cannot be read at all.
bool ImportFile(const std::string& path, const uint8_t* bytes, size_t size,
                const SyxImportOptions& options, SyxOutcome& result, std::string& error);

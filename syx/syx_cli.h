// The timbrist-syx command line: arguments, the files read and written, the
// report and the exit code.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "syx/syx_import.h"

inline constexpr int kSyxAllUsed = 0;
inline constexpr int kSyxSomethingSkipped = 1;
// Also a bad command line, or a file that cannot be read or written.
inline constexpr int kSyxNothingUsable = 2;

// Reads a whole input file (16 MiB at most); false with the reason in `error`.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// What the command makes of an input file read whole: the exclusive events
// of a Standard MIDI File (by its name or its first bytes) or a .syx stream,
// imported; false, with the reason in `error`, for a MIDI file it cannot read.
bool ImportInput(const std::string& path, const std::vector<uint8_t>& input,
                 const SyxImportOptions& options, SyxOutcome& result, std::string& error);

// Writes `bytes` as the file at `path`: a new file beside it, put in its place
// only when whole; a link, a device, a folder or a read-only file is refused.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Runs one conversion (the arguments after the program's name); the summary
// goes to `out`, every note and error to `err`.
int SyxMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

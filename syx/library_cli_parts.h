// The pieces of timbrist-syx library that live in files of their own.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "library/library.h"

// library add PATH...: the exit code; the lines to `out`, problems to `err`.
int LibraryAdd(Library& library, const std::vector<std::string>& paths, std::ostream& out,
               std::ostream& err, bool terminal);

// The timbres of a .syx file, a Standard MIDI File or an RMID file; `unused`
// says how many things of the file gave nothing (import names each).
bool ExclusiveFileTimbres(const std::string& path, std::span<const uint8_t> bytes,
                          std::vector<TimbreAt>& found, size_t& unused, std::string& error);

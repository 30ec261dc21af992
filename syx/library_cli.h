// timbrist-syx library: filling the sound library from files and folders,
// searching it, making a bank of what a search finds, taking files out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "library/library.h"

// The timbres a file of a kind the library reads holds (by its extension,
// case ignored: .BNK, .MTS, .syx, .mid, .midi, .rmi); false with the reason
// in `error` when the file is of no such kind or cannot be used.
// `unused` counts what in a file of messages gave nothing.
bool TimbresOfFile(const std::string& path, std::span<const uint8_t> bytes,
                   std::vector<TimbreAt>& found, size_t& unused, std::string& error);
// Whether the library reads files of this name.
bool LibraryReadsKind(const std::string& path);

// The library's part of --help.
const char* LibraryHelp();

// Runs `library ...` (args[0] is "library"). `terminal`: `err` is a terminal,
// which is shown a progress line during a long add.
int LibraryMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                bool terminal);

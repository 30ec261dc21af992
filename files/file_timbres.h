// The timbres that a bank file (.BNK) or a set-up file (.MTS) holds, read
// through the program's own file layouts, for the sound library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/file_layouts.h"
#include "library/library.h"

// Every slot in use of the file, as the program would load it (a .BNK into a
// bank, an .MTS's records into bank 2), each with its slot number; the kind
// of `check` when the program would refuse the file, with nothing found.
LayoutCheck BankFileTimbres(std::span<const uint8_t> file, std::vector<TimbreAt>& found);
LayoutCheck SystemFileTimbres(std::span<const uint8_t> file, std::vector<TimbreAt>& found);

// Why the program refuses a file of that check, as a line says it.
const char* LayoutCheckText(LayoutCheck check);

// The starter bank: 64 timbres of Timbrist's own, one family after another
// (pianos and keys, organs, basses, strings and pads, brass, reeds and pipes,
// plucked strings, bells and mallets, leads, effects), shipped as
// disk/STARTER.BNK and held by mt32sim's timbre memory when it starts.
//
// The timbres are written as a table in starter_bank.cpp; the file is made
// from it through the program's own bank layout (`starter-bank OUT.BNK`), and
// a test checks that the shipped file is what the table gives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/memory_image.h"

// The 64 timbres in slot order, 246 bytes each as the module holds them.
std::array<TimbreRecord, kSlotsPerBank> StarterTimbres();

// The .BNK bytes of the starter bank (16384): every slot in use, each slot as
// the module's timbre memory delivers it.
std::vector<uint8_t> StarterBankFileBytes();

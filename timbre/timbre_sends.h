// The timbre editor's sends: the bytes of CurrentTimbre go to the timbre
// temporary area of CurrentPart, where the part plays them at once.
#pragma once

#include <cstdint>

#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"

// The offset of timbre byte 0 of CurrentPart in the timbre temporary area:
// the editors' AddressBase.
inline uint16_t TimbreAddressBase() {
  return MemoryAddress(ImageArea::TimbreTemporary, modelState.CurrentPart, 0).offset;
}

// Timbre byte `index` (0..245) of CurrentTimbre, as it stands, to its address
// in CurrentPart's timbre temporary area.
inline void SendTimbreByte(int index) {
  SendDt1Byte(MemoryAddress(ImageArea::TimbreTemporary, modelState.CurrentPart,
                            static_cast<unsigned>(index)),
              modelState.CurrentTimbre.timbre[index]);
}

// The PC's 8 x 8 character set: the shapes of the 256 codes, used by the
// graphics layer's default font and by the text console.
#pragma once

#include <cstdint>

namespace pc {

// The 8 rows of a code, top first; bit 7 is the leftmost pixel.
const uint8_t* PcFontGlyph(uint8_t code);

}  // namespace pc

// The envelope time table, the arrow glyphs and the field position tables.
#include "model/tables.h"

constinit const std::array<uint16_t, 101> EnvTimeTable = {
    0,    0,    0,    0,    0,    1,    1,    1,    1,    2,     // 0..9
    2,    2,    2,    3,    3,    3,    3,    4,    4,    4,     // 10..19
    4,    5,    5,    5,    5,    6,    6,    6,    7,    7,     // 20..29
    7,    8,    8,    9,    9,    10,   10,   11,   12,   13,    // 30..39
    15,   17,   19,   21,   23,   26,   29,   32,   35,   37,    // 40..49
    40,   43,   47,   51,   55,   60,   65,   70,   76,   82,    // 50..59
    90,   100,  111,  123,  135,  150,  167,  185,  200,  210,   // 60..69
    220,  240,  255,  280,  295,  315,  335,  375,  430,  480,   // 70..79
    540,  610,  670,  740,  800,  870,  920,  1040, 1150, 1270,  // 80..89
    1400, 1510, 1630, 1770, 1900, 2040, 2190, 2350, 2500, 2700,  // 90..99
    2980,                                                        // 100
};

constinit const std::array<char, 4> ArrowGlyphs = {0x1B, 0x18, 0x19, 0x1A};

constinit const std::array<FieldPosition, 58> PartialFieldPositions = {{
    // 0..10, row 4: WG, then the pitch LFO.
    {2, 4},
    {9, 4},
    {15, 4},
    {22, 4},
    {29, 4},
    {36, 4},
    {44, 4},
    {50, 4},
    {61, 4},
    {67, 4},
    {73, 4},
    // 11..22, row 6: the pitch envelope.
    {3, 6},
    {10, 6},
    {17, 6},
    {24, 6},
    {30, 6},
    {36, 6},
    {42, 6},
    {49, 6},
    {55, 6},
    {61, 6},
    {67, 6},
    {73, 6},
    // 23..25, row 10: cutoff, resonance, key follow.
    {3, 10},
    {11, 10},
    {17, 10},
    // 26..28, row 12: bias point, bias level, envelope depth.
    {3, 12},
    {9, 12},
    {18, 12},
    // 29..40, row 14: the rest of the TVF envelope.
    {3, 14},
    {10, 14},
    {18, 14},
    {25, 14},
    {31, 14},
    {37, 14},
    {43, 14},
    {49, 14},
    {55, 14},
    {61, 14},
    {67, 14},
    {73, 14},
    // 41..42, row 18: TVA level and velocity sensitivity.
    {4, 18},
    {15, 18},
    // 43..46, row 20: the TVA bias points and levels.
    {2, 20},
    {7, 20},
    {14, 20},
    {19, 20},
    // 47..57, row 22: the TVA envelope.
    {4, 22},
    {16, 22},
    {25, 22},
    {31, 22},
    {37, 22},
    {43, 22},
    {49, 22},
    {55, 22},
    {61, 22},
    {67, 22},
    {73, 22},
}};

constinit const std::array<FieldPosition, 7> CommonFieldPositions = {{
    {51, 22},
    {61, 22},
    {70, 22},  // structures 1-2 and 3-4, envelope mode
    {40, 24},
    {50, 24},
    {61, 24},
    {71, 24},  // partials 1..4
}};

constinit const std::array<FieldPosition, 12> PartFieldPositions = {{
    {40, 6},
    {48, 6},
    {57, 6},
    {65, 6},
    {72, 6},  // program, channel, reserve, level, panpot
    {40, 14},
    {51, 14},  // timbre group, number
    {39, 17},
    {47, 17},
    {55, 17},
    {64, 17},
    {73, 17},  // key shift, fine tune, bender, assign, reverb
}};

constinit const std::array<FieldPosition, 12> RhythmFieldPositions = {{
    {42, 6},
    {55, 6},
    {69, 6},  // channel, reserve, rhythm part level
    {39, 14},
    {49, 14},
    {60, 14},
    {66, 14},
    {73, 14},  // key, its timbre, level, panpot, reverb
    {40, 17},
    {50, 17},
    {61, 17},
    {71, 17},  // key shift, fine tune, bender, assign
}};

constinit const std::array<uint8_t, 9> ReserveFieldColumns = {39, 43, 47, 51, 55, 59, 63, 67, 72};

constinit const std::array<uint8_t, 5> MasterFieldColumns = {43, 50, 57, 65, 73};

// Bytes 8..19 (the pitch envelope) are fields 11..22 and bytes 20..22 (the
// pitch LFO) fields 8..10; everything else keeps its number.
uint8_t PartialFieldOfByte(uint8_t byte) {
  if (byte >= 8 && byte <= 19) return static_cast<uint8_t>(byte + 3);
  if (byte >= 20 && byte <= 22) return static_cast<uint8_t>(byte - 12);
  return byte;
}

uint8_t PartialByteOfField(uint8_t field) {
  if (field >= 8 && field <= 10) return static_cast<uint8_t>(field + 12);
  if (field >= 11 && field <= 22) return static_cast<uint8_t>(field - 3);
  return field;
}

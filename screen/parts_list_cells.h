// Where the parts list of the system page stands on the text screen: part p
// (1..8, 9 the rhythm part) on row 2p + 1, its cells in these columns. The
// one place for them: the system editors draw the list, the MIDI input
// monitor and the audition write into it.
#pragma once

#include <cstdint>

inline constexpr int16_t kPartMarkColumn = 3;  // the audition's note mark
inline constexpr int16_t kPartNameColumn = 6;  // the timbre name
inline constexpr int16_t kPartProgramColumn = 19;
inline constexpr int16_t kPartChannelColumn = 25;
inline constexpr int16_t kPartLevelColumn = 30;

// The text row of part 1..9's line.
constexpr int16_t PartListRow(unsigned part) {
  return static_cast<int16_t>(2 * part + 1);
}

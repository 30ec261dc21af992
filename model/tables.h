// The vocabulary in which the program shows the module's values: value names,
// timbre and wave names, note names, the envelope time table, and the screen
// cells of every editor's fields.
//
// Every name table has one width; its entries are space-padded to it and are
// written as they stand so that columns line up. Tables are indexed from 0 by
// the value as stored in the image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// ---- Looking a value up ---------------------------------------------------------------
//
// A stored value can lie outside its table only after a damaged file or odd
// data from the module (the editors clamp every value they change). Every
// lookup goes through TableEntry, which clamps the index into the table: a
// value below 0 reads entry 0, a value past the end reads the last entry. That
// is also the value the editors make of it at the next step, and it gives the
// numeric table a meaningful entry as well.
template <typename T, std::size_t N>
constexpr const T& TableEntry(const std::array<T, N>& table, int index) {
  if (index < 0) return table[0];
  if (static_cast<std::size_t>(index) >= N) return table[N - 1];
  return table[static_cast<std::size_t>(index)];
}

using Name = std::string_view;

// ---- Value names -----------------------------------------------------------------

extern const std::array<Name, 2> WaveformNames;        // width 3: SQU, SAW
extern const std::array<Name, 17> KeyFollowNames;      // width 4: -1 .. 2, S1, S2
extern const std::array<Name, 4> TimbreGroupNames;     // width 6
extern const std::array<Name, 2> OffOnNames;           // width 3
extern const std::array<Name, 2> EnvModeNames;         // width 6
extern const std::array<Name, 4> AssignModeNames;      // width 6
extern const std::array<Name, 17> ChannelNames;        // width 3: channels 1..16, OFF
extern const std::array<Name, 4> ReverbModeNames;      // width 5
extern const std::array<Name, 31> RhythmSoundNames;    // width 10, index = timbre value - 64
extern const std::array<Name, 128> PresetTimbreNames;  // width 10, index = 64 x group + number
extern const std::array<Name, 128> PcmWaveNames;       // width 6, index = PCM wave number
extern const std::array<Name, 128> BiasPointNames;     // width 4: <A1 .. <C7, A1> .. C7>

// The width of every entry of each name table.
inline constexpr std::size_t kWaveformNameWidth = 3;
inline constexpr std::size_t kKeyFollowNameWidth = 4;
inline constexpr std::size_t kTimbreGroupNameWidth = 6;
inline constexpr std::size_t kOffOnNameWidth = 3;
inline constexpr std::size_t kEnvModeNameWidth = 6;
inline constexpr std::size_t kAssignModeNameWidth = 6;
inline constexpr std::size_t kChannelNameWidth = 3;
inline constexpr std::size_t kReverbModeNameWidth = 5;
inline constexpr std::size_t kRhythmSoundNameWidth = 10;
inline constexpr std::size_t kPresetTimbreNameWidth = 10;
inline constexpr std::size_t kPcmWaveNameWidth = 6;
inline constexpr std::size_t kBiasPointNameWidth = 4;

// The name a RhythmKey's timbre value 64..94 shows (rhythm sounds and off).
inline Name RhythmSoundName(uint8_t timbre) {
  return TableEntry(RhythmSoundNames, int{timbre} - 64);
}

// ---- Envelope times ------------------------------------------------------------------

// Length along the envelope graphs' time axis of a segment with time value
// 0..100: flat at 0 up to 4, rising to 2980.
extern const std::array<uint16_t, 101> EnvTimeTable;

// ---- Help-line glyphs ------------------------------------------------------------------

// The PC character set's left, up, down and right arrows.
extern const std::array<char, 4> ArrowGlyphs;

// ---- Field positions --------------------------------------------------------------------

// The text cell (column 0..79, row 0..24) at which a field's value is written;
// the field cursor and the mouse hit test use the same cell.
struct FieldPosition {
  uint8_t column;
  uint8_t row;
  friend constexpr bool operator==(const FieldPosition&, const FieldPosition&) = default;
};

extern const std::array<FieldPosition, 58>
    PartialFieldPositions;  // by field number of the partial page
extern const std::array<FieldPosition, 7> CommonFieldPositions;   // the common page
extern const std::array<FieldPosition, 12> PartFieldPositions;    // the part editor
extern const std::array<FieldPosition, 12> RhythmFieldPositions;  // the rhythm editor

// Partial reserve editor: parts 1..8 and the rhythm part, all on one row.
extern const std::array<uint8_t, 9> ReserveFieldColumns;
inline constexpr uint8_t kReserveFieldRow = 10;
// Master editor: reverb mode, time, level, master tune, master volume.
extern const std::array<uint8_t, 5> MasterFieldColumns;
inline constexpr uint8_t kMasterFieldRow = 11;

// The partial page numbers its fields in byte order except at bytes 8..22:
// field number of partial byte i, and byte of field f.
uint8_t PartialFieldOfByte(uint8_t byte);
uint8_t PartialByteOfField(uint8_t field);

// The value-name, envelope time and field position tables.
#include "model/tables.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>

namespace {

// Checks the lookup tables of the model by size, text, sampled entries and screen cells, and what
// a lookup does outside its table. One row for each name table joins its entries to the count and
// width expected of it and to a lookup through TableEntry, so the width, distinctness and clamping
// tests run as loops over the same rows. Other tests compare hand-written samples with single
// entries, which catches a shifted or reordered table that still has the right size. The tests
// only read the tables and share no changing state, so they can run in any order.
struct NameTableCase {
  const char* table;
  std::span<const Name> entries;
  // Written out by hand instead of taken from entries.size(), so that a table that gains or loses
  // an entry fails the size check.
  std::size_t count;
  std::size_t width;
  // Each row's lambda names its table directly and captures nothing, which is what lets it convert
  // to this plain function pointer.
  Name (*lookup)(int value);  // the table through TableEntry
};

// The order of the rows matters: the width test matches its own list of numbers to them by
// position.
const NameTableCase kNameTables[] = {
    {"WaveformNames", WaveformNames, 2, kWaveformNameWidth,
     [](int v) { return TableEntry(WaveformNames, v); }},
    {"KeyFollowNames", KeyFollowNames, 17, kKeyFollowNameWidth,
     [](int v) { return TableEntry(KeyFollowNames, v); }},
    {"TimbreGroupNames", TimbreGroupNames, 4, kTimbreGroupNameWidth,
     [](int v) { return TableEntry(TimbreGroupNames, v); }},
    {"OffOnNames", OffOnNames, 2, kOffOnNameWidth, [](int v) { return TableEntry(OffOnNames, v); }},
    {"EnvModeNames", EnvModeNames, 2, kEnvModeNameWidth,
     [](int v) { return TableEntry(EnvModeNames, v); }},
    {"AssignModeNames", AssignModeNames, 4, kAssignModeNameWidth,
     [](int v) { return TableEntry(AssignModeNames, v); }},
    {"ChannelNames", ChannelNames, 17, kChannelNameWidth,
     [](int v) { return TableEntry(ChannelNames, v); }},
    {"ReverbModeNames", ReverbModeNames, 4, kReverbModeNameWidth,
     [](int v) { return TableEntry(ReverbModeNames, v); }},
    {"RhythmSoundNames", RhythmSoundNames, 31, kRhythmSoundNameWidth,
     [](int v) { return TableEntry(RhythmSoundNames, v); }},
    {"PresetTimbreNames", PresetTimbreNames, 128, kPresetTimbreNameWidth,
     [](int v) { return TableEntry(PresetTimbreNames, v); }},
    {"PcmWaveNames", PcmWaveNames, 128, kPcmWaveNameWidth,
     [](int v) { return TableEntry(PcmWaveNames, v); }},
    {"BiasPointNames", BiasPointNames, 128, kBiasPointNameWidth,
     [](int v) { return TableEntry(BiasPointNames, v); }},
};

TEST(NameTables, EveryEntryHasTheTablesWidthAndPrintableText) {
  // One number for each row of kNameTables, in the same order. They repeat the width constants as
  // literals, so a changed constant fails here even if the names were changed along with it. A new
  // row needs its number at the same place, or the loop reads a wrong one or runs past the end.
  const std::size_t widths[] = {3, 4, 6, 3, 6, 6, 3, 5, 10, 10, 6, 4};
  int t = 0;
  for (const NameTableCase& c : kNameTables) {
    EXPECT_EQ(c.width, widths[t++]) << c.table;
    EXPECT_EQ(c.entries.size(), c.count) << c.table;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      Name e = c.entries[i];
      // Names are padded with spaces to the full width: "Sitar" carries five trailing spaces to
      // reach 10. A name without its padding fails here.
      EXPECT_EQ(e.size(), c.width) << c.table << "[" << i << "] = \"" << e << "\"";
      // The range is printable ASCII. A byte of 128 or more fails whether char is signed (it is
      // negative) or unsigned (it is above 126).
      for (char ch : e) EXPECT_TRUE(ch >= 32 && ch <= 126) << c.table << "[" << i << "]";
      // A name made only of spaces passes both checks above, so it needs one of its own.
      EXPECT_NE(e.find_first_not_of(' '), Name::npos) << c.table << "[" << i << "] is blank";
    }
  }
}

TEST(NameTables, NamesAreDistinctWhereTheyMustTellValuesApart) {
  // PcmWaveNames repeats its first twenty samples on purpose; every other
  // table names each value once.
  for (const NameTableCase& c : kNameTables) {
    // The set drops equal texts, so its size is the number of different names.
    std::set<Name> seen(c.entries.begin(), c.entries.end());
    // For PcmWaveNames 128 - 20 = 108 different names are expected; entries 0 and 54, for example,
    // both read "Bs Drm". The number is exact, so one repeat more or less also fails. The table
    // name is made a std::string because comparing two char pointers would compare addresses, not
    // text.
    std::size_t expected = std::string(c.table) == "PcmWaveNames" ? c.count - 20 : c.count;
    EXPECT_EQ(seen.size(), expected) << c.table;
  }
}

TEST(NameTables, EntriesAsListed) {
  struct Case {
    const char* table;
    Name actual;
    Name expected;
  };
  // Many samples sit where a naming pattern changes, since a slip of one entry shows there: "Loop
  // 9" to "Loop10" at 82 and 83, or the bias points turning from "<C7 " to " A1>" at 63 and 64.
  // RhythmSoundName takes a value that starts at 64, not an index: its 31 entries answer to 64 up
  // to 94, the last being "** Off ** ". The spaces in the expected texts count.
  const Case cases[] = {
      {"WaveformNames[1]", WaveformNames[1], "SAW"},
      {"KeyFollowNames[0]", KeyFollowNames[0], " -1 "},
      {"KeyFollowNames[3]", KeyFollowNames[3], "  0 "},
      {"KeyFollowNames[11]", KeyFollowNames[11], "  1 "},
      {"KeyFollowNames[14]", KeyFollowNames[14], "  2 "},
      {"KeyFollowNames[16]", KeyFollowNames[16], " S2 "},
      {"TimbreGroupNames[3]", TimbreGroupNames[3], "PERCS "},
      {"OffOnNames[1]", OffOnNames[1], " ON"},
      {"EnvModeNames[1]", EnvModeNames[1], "NO SUS"},
      {"AssignModeNames[3]", AssignModeNames[3], "POLY 4"},
      {"ChannelNames[0]", ChannelNames[0], " 1 "},
      {"ChannelNames[9]", ChannelNames[9], "10 "},
      {"ChannelNames[16]", ChannelNames[16], "OFF"},
      {"ReverbModeNames[2]", ReverbModeNames[2], "Plate"},
      {"RhythmSoundName(64)", RhythmSoundName(64), "Bass Drum "},
      {"RhythmSoundName(93)", RhythmSoundName(93), "Opn HiHat2"},
      {"RhythmSoundName(94)", RhythmSoundName(94), "** Off ** "},
      {"PresetTimbreNames[0]", PresetTimbreNames[0], "AcouPiano1"},
      {"PresetTimbreNames[63]", PresetTimbreNames[63], "Sitar     "},
      {"PresetTimbreNames[64]", PresetTimbreNames[64], "Acou Bass1"},
      {"PresetTimbreNames[127]", PresetTimbreNames[127], "JungleTune"},
      {"PcmWaveNames[0]", PcmWaveNames[0], "Bs Drm"},
      {"PcmWaveNames[53]", PcmWaveNames[53], "Steam "},
      {"PcmWaveNames[54]", PcmWaveNames[54], "Bs Drm"},
      {"PcmWaveNames[73]", PcmWaveNames[73], "Shaker"},
      {"PcmWaveNames[74]", PcmWaveNames[74], "Loop 1"},
      {"PcmWaveNames[82]", PcmWaveNames[82], "Loop 9"},
      {"PcmWaveNames[83]", PcmWaveNames[83], "Loop10"},
      {"PcmWaveNames[118]", PcmWaveNames[118], "Loop45"},
      {"PcmWaveNames[119]", PcmWaveNames[119], "Jam  1"},
      {"PcmWaveNames[127]", PcmWaveNames[127], "Jam  9"},
      {"BiasPointNames[0]", BiasPointNames[0], "<A1 "},
      {"BiasPointNames[1]", BiasPointNames[1], "<A#1"},
      {"BiasPointNames[2]", BiasPointNames[2], "<B1 "},
      {"BiasPointNames[3]", BiasPointNames[3], "<C2 "},
      {"BiasPointNames[4]", BiasPointNames[4], "<C#2"},
      {"BiasPointNames[15]", BiasPointNames[15], "<C3 "},
      {"BiasPointNames[62]", BiasPointNames[62], "<B6 "},
      {"BiasPointNames[63]", BiasPointNames[63], "<C7 "},
      {"BiasPointNames[64]", BiasPointNames[64], " A1>"},
      {"BiasPointNames[65]", BiasPointNames[65], "A#1>"},
      {"BiasPointNames[127]", BiasPointNames[127], " C7>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.table;
}

TEST(EnvTime, FlatAtFirstThenRisingTo2980) {
  for (int v = 0; v <= 4; ++v) EXPECT_EQ(EnvTimeTable[v], 0) << v;
  EXPECT_EQ(EnvTimeTable[5], 1);
  EXPECT_EQ(EnvTimeTable[40], 15);
  EXPECT_EQ(EnvTimeTable[61], 100);
  EXPECT_EQ(EnvTimeTable[87], 1040);
  EXPECT_EQ(EnvTimeTable[99], 2700);
  EXPECT_EQ(EnvTimeTable[100], 2980);
  // Starts at 1 because each entry is compared with the one before it. Equal neighbours are
  // allowed, as the zeros at 0 to 4 require.
  for (int v = 1; v <= 100; ++v)
    EXPECT_LE(EnvTimeTable[v - 1], EnvTimeTable[v]) << "falls at " << v;
}

TEST(Glyphs, ArrowsOfThePcCharacterSet) {
  // In the PC character set these codes draw the arrows left, up, down and right; comparing the
  // whole array fixes their order too.
  EXPECT_EQ(ArrowGlyphs, (std::array<char, 4>{0x1B, 0x18, 0x19, 0x1A}));
}

// A value outside its table reads the nearest entry: never past the table.
TEST(OutOfRange, EveryTableClampsToItsEnds) {
  for (const NameTableCase& c : kNameTables) {
    // Signed, as the lookup takes an int and is also asked for values below 0.
    const int n = static_cast<int>(c.count);
    // The last valid index comes first, to show that clamping does not set in one entry too early.
    EXPECT_EQ(c.lookup(n - 1), c.entries.back()) << c.table;
    EXPECT_EQ(c.lookup(n), c.entries.back()) << c.table << " one past the end";
    // 255 is the largest value a byte can hold and lies beyond even the 128-entry tables.
    EXPECT_EQ(c.lookup(255), c.entries.back()) << c.table << " at 255";
    // A lookup that treated the value as unsigned would see a huge number and return the last
    // entry; expecting the first one catches that.
    EXPECT_EQ(c.lookup(-1), c.entries.front()) << c.table << " below 0";
  }
  struct Case {
    const char* lookup;
    Name actual;
    Name expected;
  };
  // The expected texts are literals here, so they do not depend on the table under test as front()
  // and back() do above. RhythmSoundName clamps at both ends of its own range: 63 reads the entry
  // of 64, and 95 that of 94.
  const Case cases[] = {
      {"WaveformNames 2", TableEntry(WaveformNames, 2), "SAW"},
      {"KeyFollowNames 17", TableEntry(KeyFollowNames, 17), " S2 "},
      {"TimbreGroupNames 4", TableEntry(TimbreGroupNames, 4), "PERCS "},
      {"OffOnNames 2", TableEntry(OffOnNames, 2), " ON"},
      {"OffOnNames 255", TableEntry(OffOnNames, 255), " ON"},
      {"EnvModeNames 127", TableEntry(EnvModeNames, 127), "NO SUS"},
      {"AssignModeNames 4", TableEntry(AssignModeNames, 4), "POLY 4"},
      {"ChannelNames 17", TableEntry(ChannelNames, 17), "OFF"},
      {"ChannelNames 255", TableEntry(ChannelNames, 255), "OFF"},
      {"ReverbModeNames 4", TableEntry(ReverbModeNames, 4), "Delay"},
      {"RhythmSoundName 95", RhythmSoundName(95), "** Off ** "},
      {"RhythmSoundName 255", RhythmSoundName(255), "** Off ** "},
      {"RhythmSoundName 63", RhythmSoundName(63), "Bass Drum "},
      {"PresetTimbreNames 128", TableEntry(PresetTimbreNames, 128), "JungleTune"},
      {"PcmWaveNames 128", TableEntry(PcmWaveNames, 128), "Jam  9"},
      {"PcmWaveNames 255", TableEntry(PcmWaveNames, 255), "Jam  9"},
      {"BiasPointNames 128", TableEntry(BiasPointNames, 128), " C7>"},
      {"BiasPointNames -1", TableEntry(BiasPointNames, -1), "<A1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.lookup;

  // EnvTimeTable is indexed 0 to 100, so 101 is the first value outside it and reads the last
  // time, 2980.
  EXPECT_EQ(TableEntry(EnvTimeTable, 101), 2980);
  EXPECT_EQ(TableEntry(EnvTimeTable, 255), 2980);
  EXPECT_EQ(TableEntry(EnvTimeTable, -5), 0);
  EXPECT_EQ(TableEntry(ArrowGlyphs, 4), 0x1A);
  // In this and the next five checks the index is one past the last entry: 58 reads partial field
  // 57, at column 73 of row 22.
  EXPECT_EQ(TableEntry(PartialFieldPositions, 58), (FieldPosition{73, 22}));
  EXPECT_EQ(TableEntry(CommonFieldPositions, 7), (FieldPosition{71, 24}));
  EXPECT_EQ(TableEntry(PartFieldPositions, 12), (FieldPosition{73, 17}));
  EXPECT_EQ(TableEntry(RhythmFieldPositions, 12), (FieldPosition{71, 17}));
  EXPECT_EQ(TableEntry(ReserveFieldColumns, 9), 72);
  EXPECT_EQ(TableEntry(MasterFieldColumns, 5), 73);
}

TEST(FieldPositions, CellsAsListed) {
  struct Case {
    const char* field;
    FieldPosition actual;
    FieldPosition expected;
  };
  // Positions are written column first, then row. Many samples are the ends of a run of fields:
  // partial 10 is at column 73 of row 4, and partial 11 starts again at column 3 of row 6.
  const Case cases[] = {
      {"partial 0", PartialFieldPositions[0], {2, 4}},
      {"partial 7", PartialFieldPositions[7], {50, 4}},
      {"partial 8", PartialFieldPositions[8], {61, 4}},
      {"partial 10", PartialFieldPositions[10], {73, 4}},
      {"partial 11", PartialFieldPositions[11], {3, 6}},
      {"partial 22", PartialFieldPositions[22], {73, 6}},
      {"partial 23", PartialFieldPositions[23], {3, 10}},
      {"partial 25", PartialFieldPositions[25], {17, 10}},
      {"partial 26", PartialFieldPositions[26], {3, 12}},
      {"partial 28", PartialFieldPositions[28], {18, 12}},
      {"partial 29", PartialFieldPositions[29], {3, 14}},
      {"partial 40", PartialFieldPositions[40], {73, 14}},
      {"partial 41", PartialFieldPositions[41], {4, 18}},
      {"partial 42", PartialFieldPositions[42], {15, 18}},
      {"partial 43", PartialFieldPositions[43], {2, 20}},
      {"partial 46", PartialFieldPositions[46], {19, 20}},
      {"partial 47", PartialFieldPositions[47], {4, 22}},
      {"partial 57", PartialFieldPositions[57], {73, 22}},
      {"common 0", CommonFieldPositions[0], {51, 22}},
      {"common 2", CommonFieldPositions[2], {70, 22}},
      {"common 3", CommonFieldPositions[3], {40, 24}},
      {"common 6", CommonFieldPositions[6], {71, 24}},
      {"part 0", PartFieldPositions[0], {40, 6}},
      {"part 4", PartFieldPositions[4], {72, 6}},
      {"part 5", PartFieldPositions[5], {40, 14}},
      {"part 6", PartFieldPositions[6], {51, 14}},
      {"part 7", PartFieldPositions[7], {39, 17}},
      {"part 11", PartFieldPositions[11], {73, 17}},
      {"rhythm 0", RhythmFieldPositions[0], {42, 6}},
      {"rhythm 2", RhythmFieldPositions[2], {69, 6}},
      {"rhythm 3", RhythmFieldPositions[3], {39, 14}},
      {"rhythm 7", RhythmFieldPositions[7], {73, 14}},
      {"rhythm 8", RhythmFieldPositions[8], {40, 17}},
      {"rhythm 11", RhythmFieldPositions[11], {71, 17}},
  };
  // Column and row are compared apart, so a failure tells which of the two is wrong.
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual.column, c.expected.column) << c.field;
    EXPECT_EQ(c.actual.row, c.expected.row) << c.field;
  }
  // The steps are uneven, so the columns cannot be computed from the first one: the reserve fields
  // go by 4 but end with a step of 5 (67 to 72), and the master fields step by 7, 7, 8 and 8.
  EXPECT_EQ(ReserveFieldColumns, (std::array<uint8_t, 9>{39, 43, 47, 51, 55, 59, 63, 67, 72}));
  EXPECT_EQ(MasterFieldColumns, (std::array<uint8_t, 5>{43, 50, 57, 65, 73}));
}

TEST(FieldPositions, EveryFieldHasAScreenCellOfItsOwn) {
  struct Table {
    const char* name;
    std::span<const FieldPosition> fields;
  };
  const Table tables[] = {{"PartialFieldPositions", PartialFieldPositions},
                          {"CommonFieldPositions", CommonFieldPositions},
                          {"PartFieldPositions", PartFieldPositions},
                          {"RhythmFieldPositions", RhythmFieldPositions}};
  for (const Table& t : tables) {
    // A new set for each table, because fields of different tables may share a cell: partial 40
    // and rhythm 7 are both at column 73 of row 14.
    std::set<std::pair<int, int>> cells;
    for (std::size_t f = 0; f < t.fields.size(); ++f) {
      const FieldPosition& p = t.fields[f];
      // Cells count from 0 on a screen of 80 by 25, so column 79 and row 24 are the last allowed.
      EXPECT_LT(p.column, 80) << t.name << " field " << f;
      EXPECT_LT(p.row, 25) << t.name << " field " << f;
      // An array with too few initialisers is filled up with zeros, so {0, 0} is taken as a
      // forgotten entry.
      EXPECT_TRUE(p.column != 0 || p.row != 0) << t.name << " field " << f << " missing";
      cells.insert({p.row, p.column});
    }
    EXPECT_EQ(cells.size(), t.fields.size()) << t.name << ": two fields share a cell";
  }
}

TEST(FieldPositions, PartialPageNumbersDifferFromBytesOnlyAtEightToTwentyTwo) {
  struct Case {
    uint8_t byte, field;
  };
  // The samples show two shifted blocks: bytes 8 to 19 move up by 3 (8 to 11, 19 to 22), and bytes
  // 20 to 22 move down by 12 into the gap (20 to 8, 22 to 10). Below 8 and from 23 on both numbers
  // agree.
  const Case cases[] = {{0, 0},  {7, 7},   {8, 11},  {11, 14}, {19, 22},
                        {20, 8}, {22, 10}, {23, 23}, {57, 57}};
  for (const Case& c : cases) {
    EXPECT_EQ(PartialFieldOfByte(c.byte), c.field) << "byte " << int(c.byte);
    EXPECT_EQ(PartialByteOfField(c.field), c.byte) << "field " << int(c.field);
  }
  std::set<int> fields;
  for (uint8_t b = 0; b < 58; ++b) {
    fields.insert(PartialFieldOfByte(b));
    // Going to the field and back must give the same byte for all 58, including those not sampled
    // above.
    EXPECT_EQ(PartialByteOfField(PartialFieldOfByte(b)), b);
  }
  EXPECT_EQ(fields.size(), 58u);
}

}  // namespace

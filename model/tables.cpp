// The value-name tables. Texts are the program's own, fixed-width as listed in
// model/tables.h; the PCM wave and bias point tables are built from their
// rules at compile time.
#include "model/tables.h"

namespace {

// Lays a table of fixed-width texts out as views of it.
template <std::size_t W, std::size_t N>
constexpr std::array<Name, N> Views(const std::array<std::array<char, W>, N>& text) {
  // Each view keeps only a pointer into `text` and the width W, so `text` must have static
  // storage; views of a local array would dangle once it is gone. The texts carry no terminating
  // zero, and the length stored here is what marks their end.
  std::array<Name, N> views{};
  for (std::size_t i = 0; i < N; ++i) views[i] = Name(text[i].data(), W);
  return views;
}

// Writes all W characters of `out`: the text from the left, then blanks, with anything past W cut
// off. "Loop" put into six characters becomes "Loop" and two blanks. Callers rely on the padding,
// because it replaces the zero bytes of a fresh array, and they overwrite single positions
// afterwards.
template <std::size_t W>
constexpr void Put(std::array<char, W>& out, Name text) {
  for (std::size_t i = 0; i < W; ++i) out[i] = i < text.size() ? text[i] : ' ';
}

// The 54 samples of the module's PCM ROM, in wave-number order.
constexpr std::array<Name, 54> kPcmSamples = {
    "Bs Drm", "Snare ", "El Snr", " Tom  ", "HiHat1", "HiHLp1", "HiHat2", "HiHLp2", "Rd Cym",
    "Wd Blk", "HndClp", "Bongo ", "Conga ", "HConga", "Cowbel", "Tmbrne", "Agogo ", "Claves",
    "Timble", "Shaker", " Rim  ", "Org Pc", "Trombn", "Trumpt", "Noise ", "Clarnt", "Flute1",
    "IndFlt", "Breath", "Basson", " Oboe ", "Marmba", "Xyloph", "Bell 1", "Bell 2", "Bass 1",
    "Bass 2", "BassLp", "Guitr1", "Guitr2", "Guitr3", "Strng1", " Pizz ", "StrgLp", "Strng2",
    "Strng3", "Timpni", "OrchHt", "Flute2", "OrgnLp", "BelLp1", "Telphn", "BelLp2", "Steam ",
};

// Wave numbers 0..53 are the samples; 54..73 the first twenty again; 74..118
// the loops 1..45 ("Loop 1", "Loop45"); 119..127 the jams 1..9 ("Jam  1").
constexpr std::array<std::array<char, 6>, 128> BuildPcmWaveText() {
  // The four loops below must fill every entry between them: 54 + 20 + 45 + 9 = 128. An entry left
  // out would keep its zero bytes and show as a name of six NULs.
  std::array<std::array<char, 6>, 128> text{};
  for (int i = 0; i < 54; ++i) Put(text[i], kPcmSamples[i]);
  // Wave 54 is "Bs Drm" again and wave 73, the last repeat, is "Shaker".
  for (int i = 0; i < 20; ++i) Put(text[54 + i], kPcmSamples[i]);
  for (int n = 1; n <= 45; ++n) {
    // The offset is 73 because n counts from 1: loop 1 lands on wave 74 and loop 45 on wave 118.
    auto& t = text[73 + n];
    Put(t, "Loop");
    // The number is right-aligned in the last two positions, so a one-digit loop gets a blank
    // where the tens would stand.
    t[4] = n < 10 ? ' ' : static_cast<char>('0' + n / 10);
    t[5] = static_cast<char>('0' + n % 10);
  }
  for (int n = 1; n <= 9; ++n) {
    // Jam 1 lands on wave 119 and jam 9 on 127, the last entry. One digit is enough for these
    // numbers.
    auto& t = text[118 + n];
    Put(t, "Jam  ");
    t[5] = static_cast<char>('0' + n);
  }
  return text;
}
// Being constexpr, the table is built by the compiler, so an index outside an array in the builder
// stops the build.
constexpr auto kPcmWaveText = BuildPcmWaveText();

// Note k (0..63) is A1 raised by k semitones, up to C7. Entries 0..63 point
// below the note ("<A1 "), entries 64..127 above it (" A1>").
constexpr std::array<std::array<char, 4>, 128> BuildBiasPointText() {
  // The steps start at A, not C, because note 0 is A1. Names are one or two characters long and
  // are left unpadded, so that the octave digit can follow directly.
  constexpr std::array<Name, 12> kSteps = {"A",  "A#", "B", "C",  "C#", "D",
                                           "D#", "E",  "F", "F#", "G",  "G#"};
  std::array<std::array<char, 4>, 128> text{};
  for (int k = 0; k < 64; ++k) {
    // Room for the longest name, two characters of step and one octave digit, as in "A#1".
    char name[3] = {};
    std::size_t length = 0;
    for (char c : kSteps[k % 12]) name[length++] = c;
    // k = 2 gives 1 + 11 / 12 = 1, so B1; k = 3 gives 1 + 12 / 12 = 2, so C2. The last note, k =
    // 63, gives 1 + 72 / 12 = 7, so the octave stays a single digit.
    int octave = 1 + (k + 9) / 12;  // C starts each octave: A1 is 9 semitones above C1
    name[length++] = static_cast<char>('0' + octave);

    std::array<char, 4>& below = text[k];
    // Fills the rest with blanks first, so a two-character name leaves the fourth position blank
    // while "<A#1" uses all four.
    Put(below, "<");
    for (std::size_t i = 0; i < length; ++i) below[1 + i] = name[i];

    std::array<char, 4>& above = text[64 + k];
    Put(above, "");
    // Right-aligns the name against the ">" in position 3: a two-character name starts at 1, a
    // three-character name at 0.
    std::size_t start = 3 - length;
    for (std::size_t i = 0; i < length; ++i) above[start + i] = name[i];
    above[3] = '>';
  }
  return text;
}
constexpr auto kBiasPointText = BuildBiasPointText();

}  // namespace

constinit const std::array<Name, 2> WaveformNames = {"SQU", "SAW"};

// Entry 3 is zero follow and entry 11 is 1. The range 0..16 of wgPitchKeyFollow reaches S1 and S2,
// whereas the 0..14 of tvfKeyFollow ends at 2.
constinit const std::array<Name, 17> KeyFollowNames = {
    " -1 ", "-1/2", "-1/4", "  0 ", " 1/8", " 1/4", " 3/8", " 1/2", " 5/8",
    " 3/4", " 7/8", "  1 ", " 5/4", " 3/2", "  2 ", " S1 ", " S2 ",
};

constinit const std::array<Name, 4> TimbreGroupNames = {"A BANK", "B BANK", "I BANK", "PERCS "};

constinit const std::array<Name, 2> OffOnNames = {"OFF", " ON"};

constinit const std::array<Name, 2> EnvModeNames = {"NORMAL", "NO SUS"};

constinit const std::array<Name, 4> AssignModeNames = {"POLY 1", "POLY 2", "POLY 3", "POLY 4"};

// Indexed by the stored channel, which is one less than the number shown: value 9 reads "10 ", and
// 16 reads "OFF".
constinit const std::array<Name, 17> ChannelNames = {
    " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 ",
    "10 ", "11 ", "12 ", "13 ", "14 ", "15 ", "16 ", "OFF",
};

constinit const std::array<Name, 4> ReverbModeNames = {"Room ", "Hall ", "Plate", "Delay"};

// Entry i belongs to rhythm timbre value 64 + i, so kRhythmTimbreOff (94) falls on entry 30, the
// last one.
constinit const std::array<Name, 31> RhythmSoundNames = {
    "Bass Drum ", "  Snare   ", " High Tom ", "Medium Tom", " Low  Tom ", "Elec Snare",
    "Clsd HiHat", "Opn HiHat1", "Crash Cym ", " Ride Cym ", " Rim Shot ", "Hand Clap ",
    "  CowBell ", "MtHi Conga", "High Conga", "Low  Conga", "Hi Timbale", "Lo Timbale",
    "High Bongo", "Low  Bongo", "High Agogo", " Low Agogo", " Tamborine", "  Claves  ",
    "  Cabasa  ", "Long Whis ", "Short Whis", "  Maracas ", "  Quijada ", "Opn HiHat2",
    "** Off ** ",
};

// The position is 64 x group + number, so group 1, number 0 is entry 64, "Acou Bass1". The order
// is therefore fixed: moving one name would rename the presets after it.
constinit const std::array<Name, 128> PresetTimbreNames = {
    // Group A (0..63).
    "AcouPiano1",
    "AcouPiano2",
    "AcouPiano3",
    "ElecPiano1",
    "ElecPiano2",
    "ElecPiano3",
    "ElecPiano4",
    "Honkytonk ",
    "Elec Org 1",
    "Elec Org 2",
    "Elec Org 3",
    "Elec Org 4",
    "Pipe Org 1",
    "Pipe Org 2",
    "Pipe Org 3",
    "Accordian ",
    "Harpsi 1  ",
    "Harpsi 2  ",
    "Harpsi 3  ",
    "Clavinet 1",
    "Clavinet 2",
    "Clavinet 3",
    "Celesta 1 ",
    "Celesta 2 ",
    "Syn Brass1",
    "Syn Brass2",
    "Syn Brass3",
    "Syn Brass4",
    "Syn Bass 1",
    "Syn Bass 2",
    "Syn Bass 3",
    "Syn Bass 4",
    "Fantasy   ",
    "Harmo Pan ",
    "Chorale   ",
    "Glasses   ",
    "SoundTrack",
    "Atmosphere",
    "Warm Bell ",
    "Funny Vox ",
    "Echo Bell ",
    "Ice Rain  ",
    "Oboe 2001 ",
    "Echo Pan  ",
    "DoctorSolo",
    "Schooldaze",
    "BellSinger",
    "SquareWave",
    "Str Sect 1",
    "Str Sect 2",
    "Str Sect 3",
    "Pizzicato ",
    "Violin 1  ",
    "Violin 2  ",
    "Cello 1   ",
    "Cello 2   ",
    "Contrabass",
    "Harp 1    ",
    "Harp 2    ",
    "Guitar 1  ",
    "Guitar 2  ",
    "Elec Gtr 1",
    "Elec Gtr 2",
    "Sitar     ",
    // Group B (64..127).
    "Acou Bass1",
    "Acou Bass2",
    "Elec Bass1",
    "Elec Bass2",
    "Slap Bass1",
    "Slap Bass2",
    "Fretless 1",
    "Fretless 2",
    "Flute 1   ",
    "Flute 2   ",
    "Piccolo 1 ",
    "Piccolo 2 ",
    "Recorder  ",
    "Pan Pipes ",
    "Sax 1     ",
    "Sax 2     ",
    "Sax 3     ",
    "Sax 4     ",
    "Clarinet 1",
    "Clarinet 2",
    "Oboe      ",
    "Engl Horn ",
    "Bassoon   ",
    "Harmonica ",
    "Trumpet 1 ",
    "Trumpet 2 ",
    "Trombone 1",
    "Trombone 2",
    "Fr Horn 1 ",
    "Fr Horn 2 ",
    "Tuba      ",
    "Brs Sect 1",
    "Br Sect 2 ",
    "Vibe 1    ",
    "Vibe 2    ",
    "Syn Mallet",
    "Wind Bell ",
    "Glock     ",
    "Tube Bell ",
    "Xylophone ",
    "Marimba   ",
    "Koto      ",
    "Sho       ",
    "Shakuhachi",
    "Whistle 1 ",
    "Whistle 2 ",
    "BottleBlow",
    "BreathPipe",
    "Timpani   ",
    "MelodicTom",
    "Deep Snare",
    "Elec Perc1",
    "Elec Perc2",
    "Taiko     ",
    "Taiko Rim ",
    "Cymbal    ",
    "Castanets ",
    "Triangle  ",
    "Orche Hit ",
    "Telephone ",
    "Bird Tweet",
    "OneNoteJam",
    "WaterBells",
    "JungleTune",
};

constinit const std::array<Name, 128> PcmWaveNames = Views(kPcmWaveText);

// Indexed by the bias point value as it stands: 63 reads "<C7 " and 64 starts again from the
// bottom with " A1>".
constinit const std::array<Name, 128> BiasPointNames = Views(kBiasPointText);

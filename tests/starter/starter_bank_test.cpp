// The starter bank: the shipped file is what its table gives, the program's
// loader takes it whole, and every timbre is one a user can find and hear.
#include "starter/starter_bank.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/file_layouts.h"
#include "starter/starter_voices.h"

namespace {

std::vector<uint8_t> ShippedStarterBank() {
  std::ifstream in(std::string(TIMBRIST_SOURCE_DIR) + "/disk/STARTER.BNK", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// After a change of the table: build/starter-bank disk/STARTER.BNK.
TEST(StarterBank, TheShippedFileIsWhatTheTableGives) {
  const std::vector<uint8_t> made = StarterBankFileBytes(), shipped = ShippedStarterBank();
  ASSERT_EQ(made.size(), kBankFileBytes);
  ASSERT_EQ(shipped.size(), kBankFileBytes) << "disk/STARTER.BNK";
  for (size_t i = 0; i < made.size(); ++i)
    ASSERT_EQ(int{shipped[i]}, int{made[i]})
        << "byte " << i << " (slot " << i / 256 + 1 << "): run starter-bank disk/STARTER.BNK";
}

// Loaded as the program loads a bank, each slot is in use, holds its timbre
// as the module's own data set for that slot (checksum included), and is
// named: a name of its own, starting with a letter.
TEST(StarterBank, EverySlotInUseNamedAndWhole) {
  std::array<TimbreSlot, kSlotsPerBank> bank{};
  ASSERT_EQ(BankFromFileBytes(StarterBankFileBytes(), BankSlots(bank)), LayoutCheck::kGood);
  const auto timbres = StarterTimbres();
  std::set<std::string> names;
  for (int s = 0; s < kSlotsPerBank; ++s) {
    const TimbreSlot& slot = bank[static_cast<size_t>(s)];
    std::string name;
    for (int i = 0; i < 10; ++i) name += static_cast<char>(slot.timbre[i]);
    SCOPED_TRACE("slot " + std::to_string(s + 1) + " '" + name + "'");
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name[0])));
    EXPECT_TRUE(names.insert(name.substr(0, name.find_last_not_of(' ') + 1)).second)
        << "named twice";
    unsigned total = 0x08 + static_cast<unsigned>(s * 2);  // 08 (2s) 00
    for (int i = 0; i < kTimbreBytes; ++i) {
      EXPECT_EQ(slot.timbre[i], timbres[static_cast<size_t>(s)][i]) << "byte " << i;
      total += slot.timbre[i];
    }
    EXPECT_EQ((total + slot.checksum) % 128, 0u) << "checksum";
  }
}

// A sound designer's checks: at least one partial sounds, and each partial
// that sounds is heard (a level and an envelope that rise above nothing).
// (Every value's range is checked when the table is compiled.)
TEST(StarterBank, EveryTimbreSounds) {
  const auto timbres = StarterTimbres();
  for (size_t s = 0; s < timbres.size(); ++s) {
    const TimbreRecord& t = timbres[s];
    SCOPED_TRACE("slot " + std::to_string(s + 1));
    const int sounding = t.common.partialMute;
    EXPECT_NE(sounding, 0);
    for (int p = 0; p < kPartialCount; ++p) {
      if (!(sounding & (1 << p))) continue;
      const PartialParams& partial = t.partial[p];
      EXPECT_GT(partial.tvaLevel, 20) << "partial " << p + 1;
      EXPECT_GT(std::max({partial.tvaEnvLevel[0], partial.tvaEnvLevel[1], partial.tvaEnvLevel[2]}),
                30)
          << "partial " << p + 1;
    }
    EXPECT_LE(t.common.structure12, 12);
    EXPECT_LE(t.common.structure34, 12);
  }
}

// ---- The sounds' envelopes ------------------------------------------------------

// The amplifier envelope of a partial: its five times and four levels.
using AmpEnvelope = std::array<int, 9>;
AmpEnvelope AmpEnvOf(const PartialParams& p) {
  return {p.tvaEnvTime[0],  p.tvaEnvTime[1],  p.tvaEnvTime[2],
          p.tvaEnvTime[3],  p.tvaEnvTime[4],  p.tvaEnvLevel[0],
          p.tvaEnvLevel[1], p.tvaEnvLevel[2], p.tvaEnvSustainLevel};
}
std::vector<AmpEnvelope> SoundingAmpEnvs(const TimbreRecord& t) {
  std::vector<AmpEnvelope> envs;
  for (int p = 0; p < kPartialCount; ++p)
    if (t.common.partialMute & (1 << p)) envs.push_back(AmpEnvOf(t.partial[p]));
  return envs;
}
std::string NameOf(const TimbreRecord& t) {
  std::string name(reinterpret_cast<const char*>(t.common.name), 10);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// Neighbouring slots hold different instruments (the bank's families run
// one instrument after another): no partial that sounds in one has the
// amplifier envelope of a partial that sounds in the other, so that stepping
// through the bank never meets the same shape of note twice.
TEST(StarterBank, NeighboursShapeTheirNotesDifferently) {
  const auto timbres = StarterTimbres();
  for (size_t s = 0; s + 1 < timbres.size(); ++s) {
    const TimbreRecord &a = timbres[s], &b = timbres[s + 1];
    for (const AmpEnvelope& ea : SoundingAmpEnvs(a))
      for (const AmpEnvelope& eb : SoundingAmpEnvs(b))
        EXPECT_NE(ea, eb) << "slots " << s + 1 << " '" << NameOf(a) << "' and " << s + 2 << " '"
                          << NameOf(b) << "' share an amplifier envelope";
  }
}

// A pitch envelope that starts away from its first level must take time to
// get there, or the start is never heard (a scoop that is no scoop).
TEST(StarterBank, EveryPitchEnvelopeTakesTimeFromItsStart) {
  const auto timbres = StarterTimbres();
  for (size_t s = 0; s < timbres.size(); ++s)
    for (int p = 0; p < kPartialCount; ++p) {
      const PartialParams& partial = timbres[s].partial[p];
      if (!(timbres[s].common.partialMute & (1 << p)) || partial.pitchEnvDepth == 0) continue;
      if (partial.pitchEnvLevel[0] == partial.pitchEnvLevel[1]) continue;
      EXPECT_GT(partial.pitchEnvTime[0], 0)
          << "slot " << s + 1 << " '" << NameOf(timbres[s]) << "' partial " << p + 1
          << ": starts at " << int{partial.pitchEnvLevel[0]} << ", jumps to "
          << int{partial.pitchEnvLevel[1]};
    }
}

// What each family's instruments do with their notes, as a sound designer
// would check them: one timbre against another of the bank, or alone.
struct Character {
  const char* timbre;
  const char* other;  // the timbre it is compared with (or the same)
  const char* what;
  bool (*holds)(const PartialParams& t, const PartialParams& o, const TimbreRecord& whole);
};

// Partial 2 carries the body of most pair timbres; partial 1 of the others.
const Character kCharacters[] = {
    {"GrandPiano", "GrandPiano",
     "a piano's two-stage decay: a quick fall, then a long one to nothing",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord&) {
       return t.tvaEnvTime[2] < t.tvaEnvTime[3] && t.tvaEnvLevel[1] > t.tvaEnvLevel[2] &&
              t.tvaEnvLevel[2] > 0 && t.tvaEnvSustainLevel == 0;
     }},
    {"Harpsichrd", "GrandPiano", "the harpsichord's quill releases quicker than the piano's damper",
     [](const PartialParams& t, const PartialParams& o, const TimbreRecord&) {
       return t.tvaEnvTime[4] * 2 < o.tvaEnvTime[4];
     }},
    {"Harpsichrd", "Harpsichrd", "a quill plucks as loud however hard the key",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord&) {
       return t.tvaVeloSens <= 52;
     }},
    {"Strings   ", "Solo Cello", "a string section bows in slower than a solo string",
     [](const PartialParams& t, const PartialParams& o, const TimbreRecord&) {
       return t.tvaEnvTime[0] > o.tvaEnvTime[0] + 8;
     }},
    {"Trumpet   ", "Trumpet   ", "brass swells after its attack",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord&) {
       return t.tvaEnvLevel[1] > t.tvaEnvLevel[0] && t.tvaEnvTime[1] > 0;
     }},
    {"French Hrn", "Trumpet   ", "the horn swells slower than the trumpet",
     [](const PartialParams& t, const PartialParams& o, const TimbreRecord&) {
       return t.tvaEnvTime[1] > o.tvaEnvTime[1] && t.tvaEnvLevel[1] > t.tvaEnvLevel[0];
     }},
    {"DrawbarOrg", "DrawbarOrg", "an electric organ's key click: a brief peak above the held level",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord&) {
       return t.tvaEnvTime[0] == 0 && t.tvaEnvTime[1] <= 4 &&
              t.tvaEnvLevel[0] > t.tvaEnvSustainLevel && t.tvaEnvSustainLevel >= 70;
     }},
    {"ChurchOrgn", "DrawbarOrg", "pipes speak slowly and click not",
     [](const PartialParams& t, const PartialParams& o, const TimbreRecord&) {
       return t.tvaEnvTime[0] > o.tvaEnvTime[0] && t.tvaEnvLevel[0] == t.tvaEnvSustainLevel;
     }},
    {"Solo Cello", "Solo Cello", "the cello sounds at the keys' pitch",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord& whole) {
       return t.wgPitchCoarse == 36 && whole.partial[0].wgPitchCoarse == 36;
     }},
    {"Solo Cello", "Solo Cello", "the cello's pitch envelope moves the pitch",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord&) {
       return t.pitchEnvDepth > 0 && t.pitchEnvLevel[0] != t.pitchEnvLevel[1] &&
              t.pitchEnvTime[0] > 0;
     }},
    {"Tenor Sax ", "Tenor Sax ", "the tenor's reed and its saw sound at the same pitch",
     [](const PartialParams& t, const PartialParams&, const TimbreRecord& whole) {
       return t.wgPitchCoarse == whole.partial[0].wgPitchCoarse && t.wgPitchCoarse == 36;
     }},
    {"Choir Pad ", "Choir Pad ", "the choir breathes: the breath wave",
     [](const PartialParams&, const PartialParams&, const TimbreRecord& whole) {
       return whole.partial[0].wgPcmWave == starter::kWaveBreath;
     }},
    {"Vibraphone", "Vibraphone", "the vibraphone's motor moves the level, not the pitch",
     [](const PartialParams&, const PartialParams&, const TimbreRecord& whole) {
       // No pitch LFO in any partial, and the partials of each pair detuned
       // against each other so that they beat.
       for (const PartialParams& p : whole.partial)
         if (p.pitchLfoDepth != 0 || p.pitchLfoModSens != 0) return false;
       return whole.partial[0].wgPitchFine != whole.partial[1].wgPitchFine &&
              whole.partial[2].wgPitchFine != whole.partial[3].wgPitchFine &&
              whole.partial[0].wgPitchCoarse == whole.partial[1].wgPitchCoarse &&
              whole.common.partialMute == 0xF;
     }},
};

TEST(StarterBank, EachFamilyShapesItsNotesAsItsInstruments) {
  const auto timbres = StarterTimbres();
  auto find = [&](const std::string& name) -> const TimbreRecord* {
    for (const TimbreRecord& t : timbres)
      if (std::string(reinterpret_cast<const char*>(t.common.name), 10) == name) return &t;
    return nullptr;
  };
  for (const Character& c : kCharacters) {
    const TimbreRecord* t = find(c.timbre);
    const TimbreRecord* o = find(c.other);
    ASSERT_NE(t, nullptr) << c.timbre;
    ASSERT_NE(o, nullptr) << c.other;
    EXPECT_TRUE(c.holds(t->partial[1], o->partial[1], *t))
        << "'" << c.timbre << "' against '" << c.other << "': " << c.what;
  }
}

}  // namespace

// The starter bank: the shipped file is what its table gives, the program's
// loader takes it whole, and every timbre is one a user can find and hear.
#include "starter/starter_bank.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "files/file_layouts.h"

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

}  // namespace

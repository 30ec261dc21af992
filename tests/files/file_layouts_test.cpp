// The .BNK and .MTS byte layouts, against hand-placed offsets.
#include "files/file_layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bank = std::array<TimbreSlot, kSlotsPerBank>;

// Every byte of slot s (1-based) a 7-bit value that tells slot and byte apart.
uint8_t Pattern(int s, int i) {
  // The remainder is at most 6Fh, below both 80h and the 7Fh of unused slots, so a slot filled
  // this way always counts as in use. Byte 1 of slot 3 is (93 + 7) % 112 = 100.
  return static_cast<uint8_t>((s * 31 + i * 7) % 0x70);
}
void FillSlot(TimbreSlot& slot, int s) {
  for (int i = 0; i < kSlotBytes; ++i) slot[i] = Pattern(s, i);
}
// Every byte is 7Fh, the header bytes included, so these slots are unused by byte 9 and by byte 11
// alike.
Bank EmptyBank() {
  Bank bank;
  for (TimbreSlot& slot : bank)
    for (int i = 0; i < kSlotBytes; ++i) slot[i] = kEmptySlotByte;
  return bank;
}
Bank FullBank() {
  Bank bank;
  for (int s = 1; s <= kSlotsPerBank; ++s) FillSlot(bank[s - 1], s);
  return bank;
}
// A set-up of distinct 7-bit bytes everywhere, the reserved ones included.
SystemImage PatternImage() {
  SystemImage image{};
  for (int p = 0; p < kPartCount; ++p) {
    image.partProgram[p] = static_cast<uint8_t>(100 + p);
    for (int i = 0; i < 16; ++i) image.partSetup[p][i] = static_cast<uint8_t>((p * 16 + i) % 128);
  }
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) image.patchMemory[n][i] = static_cast<uint8_t>((n + i) % 128);
  // This loop also writes the partial reserves, system bytes 4 to 12, as 7 to 15. They would add
  // up to 99, so the loop after it must run second and replace them.
  for (int i = 0; i < 112; ++i) image.SystemAreaByte(i) = static_cast<uint8_t>(i + 3);
  // The partial reserves share the module's 32 partials: 0..7 and 4.
  for (int p = 0; p < kPartCount; ++p)
    image.systemArea.partialReserve[p] = static_cast<uint8_t>(p < 8 ? p : 4);
  // The remainder by 127 keeps 7Fh out of the rhythm keys, so filler cannot be mistaken for their
  // data.
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) image.rhythmSetup[k][i] = static_cast<uint8_t>((k * 4 + i) % 127);
  return image;
}

// Compares field by field, through all 112 system bytes, so the ones a file does not carry are
// checked as well.
bool SameBytes(const SystemImage& a, const SystemImage& b) {
  for (int p = 0; p < kPartCount; ++p) {
    if (a.partProgram[p] != b.partProgram[p]) return false;
    for (int i = 0; i < 16; ++i)
      if (a.partSetup[p][i] != b.partSetup[p][i]) return false;
  }
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i)
      if (a.patchMemory[n][i] != b.patchMemory[n][i]) return false;
  for (int i = 0; i < 112; ++i)
    if (a.SystemAreaByte(i) != b.SystemAreaByte(i)) return false;
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i)
      if (a.rhythmSetup[k][i] != b.rhythmSetup[k][i]) return false;
  return true;
}
bool SameBytes(const Bank& a, const Bank& b) {
  for (int s = 0; s < kSlotsPerBank; ++s)
    for (int i = 0; i < kSlotBytes; ++i)
      if (a[s][i] != b[s][i]) return false;
  return true;
}

TEST(BankLayout, EachSlotIsItsTimbreAndChecksumThenNineFillerBytes) {
  const Bank bank = FullBank();
  const std::vector<uint8_t> file = BankFileBytes(bank);
  ASSERT_EQ(file.size(), 16384u);
  for (int s = 1; s <= kSlotsPerBank; ++s) {
    const size_t at = 256 * (s - 1);
    // The record leaves out the slot's 8 header bytes: offset 0 is slot byte 8 and offset 246 is
    // slot byte 254, the checksum. With nine bytes of filler that makes 256.
    for (int i = 0; i <= 246; ++i)
      ASSERT_EQ(file[at + i], Pattern(s, 8 + i)) << "slot " << s << " byte " << i;
    for (int i = 247; i < 256; ++i) ASSERT_EQ(file[at + i], 0x7F) << "slot " << s << " byte " << i;
  }
  // An unused bank is written whole, all 7Fh.
  const std::vector<uint8_t> empty = BankFileBytes(EmptyBank());
  EXPECT_EQ(empty, std::vector<uint8_t>(16384, 0x7F));
}

TEST(BankLayout, LoadingIntoAnotherBankKeepsItsHeaderBytesAndLastByte) {
  const Bank bank1 = FullBank();
  Bank bank2;
  // Adding 500 to the slot number shifts every pattern byte by 44 modulo 112, so no byte of bank 2
  // equals the byte of bank 1 at the same place.
  for (int s = 1; s <= kSlotsPerBank; ++s) FillSlot(bank2[s - 1], s + 500);
  const Bank before = bank2;
  ASSERT_EQ(BankFromFileBytes(BankFileBytes(bank1), bank2), LayoutCheck::kGood);
  for (int s = 0; s < kSlotsPerBank; ++s)
    for (int i = 0; i < kSlotBytes; ++i) {
      const bool fromFile = i >= 8 && i <= 254;
      ASSERT_EQ(bank2[s][i], fromFile ? bank1[s][i] : before[s][i])
          << "slot " << s + 1 << " byte " << i;
    }
}

TEST(BankLayout, AShortFileLeavesTheSlotsBehindItsEndUnused) {
  std::vector<uint8_t> file = BankFileBytes(FullBank());
  // The file ends after 2660 bytes. The last 100 go to bytes 8 to 107 of slot 11, and byte 108 is
  // the first to be filled with 7Fh.
  file.resize(256 * 10 + 100);  // slots 1..10 whole, 11 in part
  Bank bank = FullBank();
  ASSERT_EQ(BankFromFileBytes(file, bank), LayoutCheck::kGood);
  EXPECT_EQ(bank[9][8 + 246], Pattern(10, 254));
  EXPECT_EQ(bank[10][8 + 99], Pattern(11, 107));
  EXPECT_EQ(bank[10][8 + 100], 0x7F);
  for (int s = 12; s <= kSlotsPerBank; ++s) {
    // Byte 9 marks the slot as unused and byte 254 is the last one a load writes; both ends must
    // be 7Fh.
    EXPECT_EQ(bank[s - 1][9], 0x7F) << "slot " << s;
    EXPECT_EQ(bank[s - 1][254], 0x7F) << "slot " << s;
    EXPECT_EQ(bank[s - 1][0], Pattern(s, 0)) << "slot " << s;  // header bytes kept
  }
}

TEST(BankLayout, RefusedFilesChangeNothing) {
  struct Case {
    const char* what;
    size_t size;
    size_t badAt;  // where 80h or more goes; npos for none
    uint8_t bad;
    LayoutCheck expected;
  };
  constexpr size_t kNone = static_cast<size_t>(-1);
  // The limit is the buffer's 18432 bytes, not the 16384 of a full bank, and what lies behind slot
  // 64 does not matter. Within a record the check covers offsets 0 to 245: the same 80h is refused
  // there but accepted in the checksum at 246 and in the filler.
  const Case cases[] = {
      {"one byte past the buffer", 18433, kNone, 0, LayoutCheck::kTooLong},
      {"the whole buffer", 18432, kNone, 0, LayoutCheck::kGood},
      {"80h in slot 1's first byte", 16384, 0, 0x80, LayoutCheck::kDamaged},
      {"FFh in slot 64's last timbre byte", 16384, 256 * 63 + 245, 0xFF, LayoutCheck::kDamaged},
      {"80h in a checksum byte (never sent)", 16384, 256 * 5 + 246, 0x80, LayoutCheck::kGood},
      {"80h in the filler", 16384, 256 * 5 + 250, 0x80, LayoutCheck::kGood},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = BankFileBytes(FullBank());
    // The size either stays at 16384 or grows, and the added bytes are 11h, so the length is the
    // only thing that can spoil the longer files.
    file.resize(c.size, 0x11);
    if (c.badAt != kNone) {
      ASSERT_LT(c.badAt, file.size()) << c.what;
      file[c.badAt] = c.bad;
    }
    Bank bank = EmptyBank();
    EXPECT_EQ(BankFromFileBytes(file, bank), c.expected) << c.what;
    // Only a refusal promises an untouched bank; a good load has filled it.
    if (c.expected == LayoutCheck::kGood) continue;
    EXPECT_TRUE(SameBytes(bank, EmptyBank())) << c.what;
  }
  // A slot not in use may hold anything: it is never sent.
  std::vector<uint8_t> file = BankFileBytes(EmptyBank());
  // Offset 3 of the record is slot 8's byte 11. Its byte 9, at offset 1, is still 7Fh, so the slot
  // counts as unused and its bytes are not checked.
  file[256 * 7 + 3] = 0x90;
  Bank bank = EmptyBank();
  EXPECT_EQ(BankFromFileBytes(file, bank), LayoutCheck::kGood);
}

// The header is laid out without gaps: 64 rhythm keys of 4 bytes, 32 system bytes from 256, nine
// programs from 288, 71 bytes of filler from 297, nine part set-ups of 16 bytes from 368 and 128
// patches of 8 bytes from 512. It ends at 1536, six blocks of 256. The checks take the first and
// last byte of most of these blocks.
TEST(SystemLayout, HeaderFieldsSitAtTheirOffsets) {
  const SystemImage image = PatternImage();
  const std::vector<uint8_t> file = SystemFileBytes(image, EmptyBank());
  ASSERT_EQ(file.size(), 1536u);
  EXPECT_EQ(file[0], image.rhythmSetup[0].timbre);
  EXPECT_EQ(file[255], image.rhythmSetup[63].reverbSwitch);
  EXPECT_EQ(file[256], image.systemArea.masterTune);
  EXPECT_EQ(file[256 + 22], image.systemArea.masterVolume);
  EXPECT_EQ(file[256 + 31], image.systemReserved[8]);
  EXPECT_EQ(file[288], image.partProgram[0]);
  EXPECT_EQ(file[296], image.partProgram[8]);
  for (size_t i = 297; i < 368; ++i) ASSERT_EQ(file[i], 0x7F) << "filler byte " << i;
  EXPECT_EQ(file[368], image.partSetup[0].patch.timbreGroup);
  EXPECT_EQ(file[368 + 16 * 8 + 9], image.partSetup[8].panpot);
  EXPECT_EQ(file[512], image.patchMemory[0].timbreGroup);
  EXPECT_EQ(file[1535], image.patchMemory[127].reserved7);
}

// What a load of `image`'s file gives: its bytes, but of the 112 system
// bytes only the first 32 (the rest keep what `into` held).
SystemImage AsLoaded(const SystemImage& image, const SystemImage& into) {
  SystemImage expected = image;
  // File bytes 256 to 287 hold system bytes 0 to 31, so the 80 from 32 on have no place in the
  // file.
  for (int i = 32; i < 112; ++i) expected.SystemAreaByte(i) = into.SystemAreaByte(i);
  return expected;
}

TEST(SystemLayout, AnEmptyBank2SavesTheHeaderAloneAndLoadsToAllUnused) {
  const SystemImage image = PatternImage();
  const std::vector<uint8_t> file = SystemFileBytes(image, EmptyBank());
  SystemImage loaded{};
  // Bank 2 starts with every slot in use, so the load has to clear each one to pass.
  Bank bank2 = FullBank();
  ASSERT_EQ(SystemFromFileBytes(file, loaded, bank2), LayoutCheck::kGood);
  EXPECT_TRUE(SameBytes(loaded, AsLoaded(image, SystemImage{})));
  for (int s = 1; s <= kSlotsPerBank; ++s) {
    // Clearing a slot writes 7Fh to its first 20 bytes only. That covers byte 9, which is enough
    // to make it unused, and the rest keeps its old contents.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bank2[s - 1][i], 0x7F) << "slot " << s << " byte " << i;
    for (int i = 20; i < kSlotBytes; ++i)
      ASSERT_EQ(bank2[s - 1][i], Pattern(s, i)) << "slot " << s << " byte " << i;
  }
}

TEST(SystemLayout, TimbresOfSlots3And60ComeBackToTheirSlots) {
  const SystemImage image = PatternImage();
  Bank saved = EmptyBank();
  FillSlot(saved[2], 3);
  FillSlot(saved[59], 60);
  saved[2][0] = saved[59][0] = 0x33;  // not kept: a load makes byte 0 F0h
  const std::vector<uint8_t> file = SystemFileBytes(image, saved);
  ASSERT_EQ(file.size(), (6u + 2) * 256);
  // Each record starts with the slot number in place of byte 0 and then carries slot bytes 1 to
  // 255 unchanged. Records follow each other without gaps, so slot 60 comes right behind slot 3.
  // Unlike a bank file, this one keeps the header bytes from 1 on.
  EXPECT_EQ(file[1536], 3);
  EXPECT_EQ(file[1536 + 1], Pattern(3, 1));
  EXPECT_EQ(file[1536 + 256], 60);
  EXPECT_EQ(file[1536 + 511], Pattern(60, 255));

  SystemImage loaded{};
  Bank bank2 = FullBank();
  ASSERT_EQ(SystemFromFileBytes(file, loaded, bank2), LayoutCheck::kGood);
  EXPECT_TRUE(SameBytes(loaded, AsLoaded(image, SystemImage{})));
  for (int s = 1; s <= kSlotsPerBank; ++s) {
    const bool back = s == 3 || s == 60;
    EXPECT_EQ(bank2[s - 1][9] < 0x7F, back) << "slot " << s;
    if (!back) continue;
    EXPECT_EQ(bank2[s - 1][0], 0xF0) << "slot " << s;
    for (int i = 1; i < kSlotBytes; ++i) ASSERT_EQ(bank2[s - 1][i], Pattern(s, i)) << "slot " << s;
  }
}

// Writing and loading look at different bytes: the writer goes by byte 11, while a loaded slot is
// in use by byte 9. The file has 7 blocks, the header and one record, and that record names slot
// 5, which is bank[4].
TEST(SystemLayout, ASlotIsWrittenByItsByte11) {
  Bank bank = EmptyBank();
  bank[4][11] = 0x20;  // byte 9 still 7Fh: the writer keeps it all the same
  bank[5][9] = 0x20;   // byte 11 7Fh: not written
  const std::vector<uint8_t> file = SystemFileBytes(PatternImage(), bank);
  ASSERT_EQ(file.size(), 7u * 256);
  EXPECT_EQ(file[1536], 5);
}

TEST(SystemLayout, RecordsNamingNoSlotAreSkipped) {
  Bank saved = EmptyBank();
  for (int s : {1, 2, 3, 4}) FillSlot(saved[s - 1], s);
  std::vector<uint8_t> file = SystemFileBytes(PatternImage(), saved);
  // 0 and 65 lie just outside the valid numbers 1 to 64. Such a record is passed over and the load
  // still succeeds, so only slot 4 comes back.
  file[1536 + 0 * 256] = 0;
  file[1536 + 1 * 256] = 65;
  file[1536 + 2 * 256] = 126;
  Bank bank2 = EmptyBank();
  SystemImage loaded{};
  ASSERT_EQ(SystemFromFileBytes(file, loaded, bank2), LayoutCheck::kGood);
  for (int s = 1; s <= kSlotsPerBank; ++s)
    EXPECT_EQ(bank2[s - 1][9] < 0x7F, s == 4) << "slot " << s;
}

TEST(SystemLayout, RefusedFilesChangeNothing) {
  Bank saved = EmptyBank();
  FillSlot(saved[2], 3);
  saved[3][11] = 0x20;      // slot 4: written, but not in use (byte 9 is 7Fh)
  FillSlot(saved[63], 64);  // the last slot, in use
  const std::vector<uint8_t> good = SystemFileBytes(PatternImage(), saved);
  // The records follow the header in slot order: slots 3, 4 and 64.
  ASSERT_EQ(good.size(), 1536u + 3 * 256);
  ASSERT_EQ(good[1536 + 2 * 256], 64) << "slot 64's record is the last";
  struct Case {
    const char* what;
    size_t size;
    size_t badAt;
    LayoutCheck expected;
    uint8_t badByte = 0x80;  // what is put at badAt
  };
  constexpr size_t kNone = static_cast<size_t>(-1);
  // Neighbouring places are paired to show where the checks end: part 8's program at 295 is
  // checked, the rhythm part's at 296 is not; a timbre byte is checked, its checksum at offset 254
  // is not. Partial reserves are judged by their sum: part 1 going from 0 to 1 makes 33, while the
  // rhythm part going from 4 to 3 makes 31.
  const Case cases[] = {
      {"one byte past the buffer", 18433, kNone, LayoutCheck::kTooLong},
      {"the whole buffer, FFh behind the records", 18432, kNone, LayoutCheck::kGood},
      {"a header cut short", 1000, kNone, LayoutCheck::kDamaged},
      {"a rhythm key", good.size(), 17, LayoutCheck::kDamaged},
      {"the master volume", good.size(), 256 + 22, LayoutCheck::kDamaged},
      {"a reserved system byte", good.size(), 256 + 23, LayoutCheck::kGood},
      {"part 8's program", good.size(), 295, LayoutCheck::kDamaged},
      {"the rhythm part's program", good.size(), 296, LayoutCheck::kGood},
      {"the filler", good.size(), 300, LayoutCheck::kGood},
      {"a part set-up", good.size(), 368 + 100, LayoutCheck::kDamaged},
      {"the last patch byte", good.size(), 1535, LayoutCheck::kDamaged},
      {"slot 3's timbre", good.size(), 1536 + 8 + 200, LayoutCheck::kDamaged},
      {"slot 3's checksum", good.size(), 1536 + 254, LayoutCheck::kGood},
      {"slot 64's timbre", good.size(), 1536 + 512 + 8 + 200, LayoutCheck::kDamaged},
      {"slot 64's checksum", good.size(), 1536 + 512 + 254, LayoutCheck::kGood},
      // The reserves 0..7 and 4 use all 32 partials.
      {"part 1's reserve a partial more: 33", good.size(), 256 + 4, LayoutCheck::kTooManyPartials,
       1},
      {"the rhythm part's reserve 36", good.size(), 256 + 12, LayoutCheck::kTooManyPartials, 36},
      {"the rhythm part's reserve a partial less: 31", good.size(), 256 + 12, LayoutCheck::kGood,
       3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    // The size 1000 cuts the header. The size 18432 adds records of FFh, whose first byte names no
    // slot, so they are skipped like the ones numbered 65 or 126.
    file.resize(c.size, 0xFF);
    if (c.badAt != kNone) {
      ASSERT_LT(c.badAt, file.size()) << c.what;
      file[c.badAt] = c.badByte;
    }
    SystemImage loaded{};
    Bank bank2 = FullBank();
    EXPECT_EQ(SystemFromFileBytes(file, loaded, bank2), c.expected) << c.what;
    if (c.expected == LayoutCheck::kGood) continue;
    // Both targets must be as they were, even when the bad byte is in slot 64's record, the last
    // one. The whole file therefore has to be checked before the first byte is stored.
    EXPECT_TRUE(SameBytes(loaded, SystemImage{})) << c.what;
    EXPECT_TRUE(SameBytes(bank2, FullBank())) << c.what;
  }
}

}  // namespace

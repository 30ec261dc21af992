// The built-in set-up and the module addresses of the image's bytes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frame/startup.h"
#include "midi/mpu_driver.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "platform/machine.h"

namespace {

// Checks the built-in set-up byte by byte, then the translation between image bytes and module
// addresses in both directions. Before each fixture test the image and store are cleared, dirtied
// at a few places and put through ResetToDefaults, so the test bodies only read modelState. The
// address tests need no fixture: MemoryAddress turns area, number and index into an address, and
// ImageByte must lead from it back to the same field or to null.
class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap is renewed before the store is allocated from it, so each test starts with the full
    // amount free.
    pc::TheMachine().heap = pc::Heap{};
    ResetAllSubsystems();
    mpuState.MpuPresent = 0;  // no card (DEMO mode): the module reset goes nowhere
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a store
    // that is not there.
    ASSERT_TRUE(AllocateTimbreStore());
    ClearMemoryImage();
    // Something loaded before DEFAULT, which DEFAULT must wipe.
    modelState.image.bankFileName[0].assign("INITBANK");
    modelState.image.bankFileName[1].assign("MYBANK");
    // A byte 9 below 7Fh puts the first slot in use.
    StoreSlot(1, 1)[9] = 'x';
    // This touches the last slot away from its in-use mark, so clearing only the marks would not
    // pass.
    StoreSlot(2, 64)[200] = 0;
    ResetToDefaults();
  }
  void TearDown() override { ReleaseTimbreStore(); }
};

TEST_F(DefaultsTest, PartsAndTheirPrograms) {
  // The programs agree with the first two columns below: group is program / 64 and number is
  // program % 64, so 95 gives group 1, number 31.
  const std::array<uint8_t, 9> programs = {68, 48, 95, 78, 41, 3, 110, 122, 0};
  // Every byte of each part's record: group, number, key shift, fine tune,
  // bender range, assign mode, reverb, reserved, level, panpot, reserved x 6.
  const std::array<std::array<uint8_t, 16>, 9> parts = {{
      {1, 4, 24, 50, 12, 0, 1, 0, 80, 7},
      {0, 48, 24, 50, 12, 0, 1, 0, 80, 8},
      {1, 31, 24, 50, 12, 0, 1, 0, 80, 7},
      {1, 14, 24, 50, 12, 0, 1, 0, 80, 8},
      {0, 41, 24, 50, 12, 0, 1, 0, 80, 4},
      {0, 3, 24, 50, 12, 0, 1, 0, 80, 10},
      {1, 46, 24, 50, 12, 0, 1, 0, 80, 0},
      {1, 58, 24, 50, 12, 0, 1, 0, 80, 14},
      {0, 0, 24, 50, 12, 0, 1, 0, 80, 0},
  }};
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(modelState.image.partProgram[p], programs[p]) << "part " << p + 1;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(modelState.image.partSetup[p][i], parts[p][i]) << "part " << p + 1 << " byte " << i;
  }
}

TEST_F(DefaultsTest, PatchMemoryMapsEachProgramToItsOwnPreset) {
  for (int n = 0; n < 128; ++n) {
    // Program 70, for example, must point to group 1, number 6.
    const std::array<uint8_t, 8> expected = {
        static_cast<uint8_t>(n / 64), static_cast<uint8_t>(n % 64), 24, 50, 12, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(modelState.image.patchMemory[n][i], expected[i])
          << "program " << n << " byte " << i;
  }
}

TEST_F(DefaultsTest, SystemArea) {
  // Bytes 4 to 12 are the partial reserves of the nine parts and add up to 32. Bytes 13 to 21 are
  // the channels counted from 0, so the 9 for the rhythm part means MIDI channel 10.
  const std::array<uint8_t, 23> expected = {63, 0, 5, 3, 3, 10, 6, 4, 3, 0, 0,  0,
                                            6,  1, 2, 3, 4, 5,  6, 7, 8, 9, 100};
  for (int i = 0; i < 23; ++i)
    EXPECT_EQ(modelState.image.SystemAreaByte(i), expected[i]) << "byte " << i;
  // ClearMemoryImage fills this block with FFh, so these zeros have to come from ResetToDefaults.
  for (int i = 23; i < kSystemBlockBytes; ++i)
    EXPECT_EQ(modelState.image.SystemAreaByte(i), 0) << "reserved byte " << i;
  // The sum is in tenths of a hertz, so one step of the tune byte is 0.2 Hz: 4274 + 2 * 63 = 4400.
  EXPECT_EQ(4274 + 2 * modelState.image.systemArea.masterTune, 4400) << "master tune 440.0 Hz";
  EXPECT_EQ(modelState.image.systemArea.midiChannel[0] + 1, 2) << "part 1 on MIDI channel 2";
}

TEST_F(DefaultsTest, RhythmSetup) {
  struct Case {
    int key;
    uint8_t timbre, panpot;
  };
  const Case listed[] = {
      {35, 64, 7},  {36, 64, 7}, {37, 74, 6},  {38, 65, 7},  {39, 75, 8}, {40, 69, 6},
      {41, 68, 11}, {42, 70, 6}, {43, 68, 11}, {44, 93, 6},  {45, 67, 8}, {46, 71, 6},
      {47, 67, 8},  {48, 66, 3}, {49, 72, 6},  {50, 66, 3},  {51, 73, 8}, {54, 86, 9},
      {56, 76, 7},  {60, 82, 2}, {61, 83, 4},  {62, 77, 8},  {63, 78, 9}, {64, 79, 10},
      {65, 80, 7},  {66, 81, 5}, {67, 84, 2},  {68, 85, 2},  {69, 91, 9}, {70, 88, 4},
      {71, 90, 9},  {72, 89, 9}, {73, 92, 10}, {75, 87, 12},
  };
  std::vector<Case> all;
  // Every key first gets timbre 94 and panpot 7, then the listed ones replace their entry. Key 35
  // lands at index 11, while an unlisted key such as 53 keeps the filler. A listed key must lie in
  // 24 to 87, or the index leaves the vector.
  for (int key = 24; key <= 87; ++key) all.push_back({key, 94, 7});
  for (const Case& c : listed) all[c.key - 24] = c;
  for (const Case& c : all) {
    const RhythmKey& key = modelState.image.rhythmSetup[c.key - 24];
    EXPECT_EQ(key.timbre, c.timbre) << "key " << c.key;
    EXPECT_EQ(key.outputLevel, 100) << "key " << c.key;
    EXPECT_EQ(key.panpot, c.panpot) << "key " << c.key;
    EXPECT_EQ(key.reverbSwitch, 1) << "key " << c.key;
  }
}

TEST_F(DefaultsTest, StoreEmptiedNamesSetAndTheSetUpMarkedLoaded) {
  // The fatal check stops at the first wrong byte instead of reporting up to 32768 of them.
  for (uint8_t bank = 1; bank <= 2; ++bank)
    for (uint8_t slot = 1; slot <= 64; ++slot)
      for (int i = 0; i < 256; ++i)
        ASSERT_EQ(StoreSlot(bank, slot)[i], 0x7F)
            << "bank " << int(bank) << " slot " << int(slot) << " byte " << i;
  EXPECT_EQ(modelState.image.bankFileName[0].text(), "");
  EXPECT_EQ(modelState.image.bankFileName[1].text(), "");
  EXPECT_EQ(modelState.image.systemFileName.text(), "DEFAULT");
  EXPECT_EQ(modelState.SystemLoaded, 1);
}

TEST(MemoryAddress, EveryMirroredArea) {
  struct Case {
    const char* what;
    ImageArea area;
    unsigned number, index;
    uint8_t high;
    uint16_t offset;
    uint8_t middle, low;
  };
  // Middle and low are the offset split into 7-bit halves. Rhythm key 87 byte 3 is 144 + 63 * 4 +
  // 3 = 399, or 3 * 128 + 15. Temporary timbres lie 246 bytes apart, so part 8 starts at 7 * 246 =
  // 1722, whereas memory timbres lie 256 apart.
  const Case cases[] = {
      {"part 1 byte 0", ImageArea::PartSetup, 1, 0, 0x03, 0, 0, 0},
      {"part 2 level", ImageArea::PartSetup, 2, 8, 0x03, 24, 0, 24},
      {"rhythm part byte 15", ImageArea::PartSetup, 9, 15, 0x03, 143, 1, 0x0F},
      {"rhythm key 24 byte 0", ImageArea::RhythmKey, 24, 0, 0x03, 144, 1, 0x10},
      {"rhythm key 87 byte 3", ImageArea::RhythmKey, 87, 3, 0x03, 399, 3, 0x0F},
      {"part 1 partial 2 TVF cutoff", ImageArea::TimbreTemporary, 1, 14 + 58 + 23, 0x04, 95, 0,
       0x5F},
      {"part 8 timbre byte 0", ImageArea::TimbreTemporary, 8, 0, 0x04, 1722, 13, 0x3A},
      {"part 8 timbre byte 245", ImageArea::TimbreTemporary, 8, 245, 0x04, 1967, 15, 0x2F},
      {"program 0 byte 0", ImageArea::PatchMemory, 0, 0, 0x05, 0, 0, 0},
      {"program 16 byte 0", ImageArea::PatchMemory, 16, 0, 0x05, 128, 1, 0},
      {"program 127 byte 7", ImageArea::PatchMemory, 127, 7, 0x05, 1023, 7, 0x7F},
      {"memory timbre 1", ImageArea::MemoryTimbre, 1, 0, 0x08, 0, 0, 0},
      {"memory timbre 64 byte 245", ImageArea::MemoryTimbre, 64, 245, 0x08, 16373, 127, 0x75},
      {"system reserve block", ImageArea::SystemArea, 0, 4, 0x10, 4, 0, 4},
      {"master volume", ImageArea::SystemArea, 0, 22, 0x10, 22, 0, 22},
      {"reset", ImageArea::Reset, 0, 0, 0x7F, 0, 0, 0},
  };
  for (const Case& c : cases) {
    MtAddress a = MemoryAddress(c.area, c.number, c.index);
    EXPECT_EQ(a.area, c.high) << c.what;
    EXPECT_EQ(a.offset, c.offset) << c.what;
    EXPECT_EQ(a.middle(), c.middle) << c.what;
    EXPECT_EQ(a.low(), c.low) << c.what;
  }
}

// ImageByte is MemoryAddress backwards: every byte of every area the image
// mirrors byte for byte comes back as that very field, and the addresses
// just past each area and those of other areas as none.
TEST(ImageByte, EveryMirroredByteAndNothingElse) {
  // Pointers are compared, not values, so the contents of the image do not matter here.
  SystemImage& image = modelState.image;
  // Parts count from 1, rhythm keys from 24 and programs from 0, which is why each loop subtracts
  // a different base.
  for (unsigned part = 1; part <= kPartCount; ++part)
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(ImageByte(MemoryAddress(ImageArea::PartSetup, part, i)),
                &image.partSetup[part - 1][i])
          << "part " << part << " byte " << i;
  for (unsigned key = 24; key <= 87; ++key)
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(ImageByte(MemoryAddress(ImageArea::RhythmKey, key, i)),
                &image.rhythmSetup[key - 24][i])
          << "key " << key << " byte " << i;
  for (unsigned program = 0; program < kProgramCount; ++program)
    for (int i = 0; i < 8; ++i)
      ASSERT_EQ(ImageByte(MemoryAddress(ImageArea::PatchMemory, program, i)),
                &image.patchMemory[program][i])
          << "program " << program << " byte " << i;
  for (int i = 0; i < 23; ++i)
    ASSERT_EQ(ImageByte(MemoryAddress(ImageArea::SystemArea, 0, i)), &image.systemArea[i])
        << "system byte " << i;

  struct Case {
    const char* what;
    MtAddress at;
  };
  // The first three are the nearest addresses past their areas: key 88 gives offset 400 and
  // program 128 gives 1024. The part set-up has no such case because the rhythm keys follow it
  // directly at offset 144.
  const Case none[] = {
      {"behind the rhythm setup", MemoryAddress(ImageArea::RhythmKey, 88, 0)},
      {"behind the patch memory", MemoryAddress(ImageArea::PatchMemory, 128, 0)},
      {"behind the system area", MemoryAddress(ImageArea::SystemArea, 0, 23)},
      {"a timbre temporary byte", MemoryAddress(ImageArea::TimbreTemporary, 1, 0)},
      {"a memory timbre byte", MemoryAddress(ImageArea::MemoryTimbre, 1, 0)},
      {"the reset", MemoryAddress(ImageArea::Reset)},
  };
  for (const Case& c : none) EXPECT_EQ(ImageByte(c.at), nullptr) << c.what;
}

}  // namespace

// The image records' byte maps, the empty state, slots and timbre names.
#include "model/memory_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "frame/startup.h"
#include "model/tables.h"
#include "platform/machine.h"

namespace {

// A fresh heap and image with the store taken, as start-up leaves them
// before anything is loaded.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store comes out of this heap, so the heap has to be replaced before the allocation and
    // not after it.
    pc::TheMachine().heap = pc::Heap{};
    ResetAllSubsystems();
    ASSERT_TRUE(AllocateTimbreStore());
  }
  void TearDown() override { ReleaseTimbreStore(); }
};

// Writes a distinct value through operator[] into every byte of a record and
// reads them all back: two byte numbers sharing a field, or a byte missing
// from the map, shows as a wrong value.
template <typename Record>
void ExpectDistinctBytes(Record& record, const char* what) {
  // The size of the type serves as the number of bytes, which holds only while a record consists
  // of single bytes without padding.
  constexpr int kSize = static_cast<int>(sizeof(Record));
  // All bytes are written before any is read. Checking each one right after its write would miss a
  // later write that lands on the same field.
  for (int i = 0; i < kSize; ++i) record[i] = static_cast<uint8_t>(i + 1);
  for (int i = 0; i < kSize; ++i) {
    EXPECT_EQ(record[i], static_cast<uint8_t>(i + 1)) << what << " byte " << i;
  }
}

TEST(RecordLayout, EveryByteNumberReachesItsOwnNamedField) {
  PartSetup part{};
  ExpectDistinctBytes(part, "PartSetup");
  // A field's expected value is its byte number plus one: timbreGroup is byte 0, outputLevel byte
  // 8 and the last reserved byte is 15.
  EXPECT_EQ(part.patch.timbreGroup, 1);
  EXPECT_EQ(part.patch.reverbSwitch, 7);
  EXPECT_EQ(part.outputLevel, 9);
  EXPECT_EQ(part.panpot, 10);
  EXPECT_EQ(part.reserved10[5], 16);

  PatchRecord patch{};
  ExpectDistinctBytes(patch, "PatchRecord");
  EXPECT_EQ(patch.assignMode, 6);
  EXPECT_EQ(patch.reserved7, 8);

  SystemArea area{};
  ExpectDistinctBytes(area, "SystemArea");
  EXPECT_EQ(area.reverbLevel, 4);
  // Nine reserves fill bytes 4 to 12 and nine channels bytes 13 to 21, so checking both ends of
  // each array fixes its place and length.
  EXPECT_EQ(area.partialReserve[0], 5);
  EXPECT_EQ(area.partialReserve[8], 13);
  EXPECT_EQ(area.midiChannel[0], 14);
  EXPECT_EQ(area.midiChannel[8], 22);
  EXPECT_EQ(area.masterVolume, 23);

  RhythmKey key{};
  ExpectDistinctBytes(key, "RhythmKey");
  EXPECT_EQ(key.panpot, 3);
  EXPECT_EQ(key.reverbSwitch, 4);

  TimbreCommon common{};
  ExpectDistinctBytes(common, "TimbreCommon");
  EXPECT_EQ(common.name[9], 10);
  EXPECT_EQ(common.structure12, 11);
  EXPECT_EQ(common.envMode, 14);

  PartialParams partial{};
  ExpectDistinctBytes(partial, "PartialParams");
  struct Field {
    const char* name;
    uint8_t value;
    int byte;
  };
  // The table copies the values when it is built, so it has to come after ExpectDistinctBytes has
  // filled the record. It names the ends of the arrays and the fields around them, where a shifted
  // layout would show.
  const Field fields[] = {
      {"wgPitchCoarse", partial.wgPitchCoarse, 0},
      {"wgPulseWidthVeloSens", partial.wgPulseWidthVeloSens, 7},
      {"pitchEnvDepth", partial.pitchEnvDepth, 8},
      {"pitchEnvTimeKeyFollow", partial.pitchEnvTimeKeyFollow, 10},
      {"pitchEnvTime[0]", partial.pitchEnvTime[0], 11},
      {"pitchEnvTime[3]", partial.pitchEnvTime[3], 14},
      {"pitchEnvLevel[0]", partial.pitchEnvLevel[0], 15},
      {"pitchEnvSustainLevel", partial.pitchEnvSustainLevel, 18},
      {"pitchEnvEndLevel", partial.pitchEnvEndLevel, 19},
      {"pitchLfoRate", partial.pitchLfoRate, 20},
      {"pitchLfoModSens", partial.pitchLfoModSens, 22},
      {"tvfCutoff", partial.tvfCutoff, 23},
      {"tvfBiasPoint", partial.tvfBiasPoint, 26},
      {"tvfEnvTimeKeyFollow", partial.tvfEnvTimeKeyFollow, 31},
      {"tvfEnvTime[0]", partial.tvfEnvTime[0], 32},
      {"tvfEnvTime[4]", partial.tvfEnvTime[4], 36},
      {"tvfEnvLevel[2]", partial.tvfEnvLevel[2], 39},
      {"tvfEnvSustainLevel", partial.tvfEnvSustainLevel, 40},
      {"tvaLevel", partial.tvaLevel, 41},
      {"tvaBiasPoint1", partial.tvaBiasPoint1, 43},
      {"tvaBiasLevel2", partial.tvaBiasLevel2, 46},
      {"tvaEnvTimeVeloFollow", partial.tvaEnvTimeVeloFollow, 48},
      {"tvaEnvTime[0]", partial.tvaEnvTime[0], 49},
      {"tvaEnvLevel[0]", partial.tvaEnvLevel[0], 54},
      {"tvaEnvSustainLevel", partial.tvaEnvSustainLevel, 57},
  };
  for (const Field& f : fields) EXPECT_EQ(f.value, f.byte + 1) << f.name;

  TimbreRecord timbre{};
  ExpectDistinctBytes(timbre, "TimbreRecord");
  EXPECT_EQ(timbre.common.envMode, 14);
  EXPECT_EQ(timbre.partial[0].wgPitchCoarse, 15);
  // The common part takes 14 bytes and each partial 58, so this is byte 95 and holds 96. Four
  // partials end at byte 245.
  EXPECT_EQ(timbre.partial[1].tvfCutoff, 14 + 58 + 23 + 1);
  EXPECT_EQ(timbre.partial[3].tvaEnvSustainLevel, 246 % 256);

  // A slot is a whole message: 8 header bytes, 246 timbre bytes, the checksum at 254 and the end
  // byte at 255.
  auto slot = std::make_unique<TimbreSlot>();
  ExpectDistinctBytes(*slot, "TimbreSlot");
  EXPECT_EQ(slot->deviceId, 3);
  EXPECT_EQ(slot->address[2], 8);
  EXPECT_EQ(slot->timbre.common.name[0], 9);
  EXPECT_EQ(slot->timbre.common.name[1], 10) << "byte 9, the in-use mark";
  EXPECT_EQ(slot->checksum, 255);
  EXPECT_EQ(slot->exclusiveEnd, 0);  // byte 255 holds 256 mod 256
}

TEST(RecordLayout, SystemAreaBytesRunIntoTheReservedBytes) {
  auto image = std::make_unique<SystemImage>();
  // One numbering runs through two fields: byte 22 is the last of systemArea, byte 23 the first of
  // systemReserved, and its element 88 is byte 111.
  for (int i = 0; i < kSystemBlockBytes; ++i) image->SystemAreaByte(i) = static_cast<uint8_t>(i);
  EXPECT_EQ(image->systemArea.masterVolume, 22);
  EXPECT_EQ(image->systemReserved[0], 23);
  EXPECT_EQ(image->systemReserved[88], 111);
}

// A byte number just outside a record (below 0 or at its size) ends the
// program with a message naming the record, rather than reaching some
// reserved byte and hiding the caller's fault.
TEST(RecordLayoutDeathTest, AByteNumberOutsideARecordIsAFault) {
  struct Case {
    const char* record;  // as the message names it
    int size;
    std::function<void(int)> touch;
  };
  // Being static, the records can be used by the lambdas in the table without a capture.
  static PatchRecord patch{};
  static PartSetup part{};
  static SystemArea system{};
  static RhythmKey key{};
  static TimbreCommon common{};
  static PartialParams partial{};
  static TimbreRecord timbre{};
  static TimbreSlot slot{};
  static SystemImage image{};
  const Case cases[] = {
      {"patch", 8, [](int i) { patch[i] = 1; }},
      {"part set-up", 16, [](int i) { part[i] = 1; }},
      {"system area", 23, [](int i) { system[i] = 1; }},
      {"rhythm key", 4, [](int i) { key[i] = 1; }},
      {"timbre common", 14, [](int i) { common[i] = 1; }},
      {"partial", 58, [](int i) { partial[i] = 1; }},
      {"timbre", 246, [](int i) { timbre[i] = 1; }},
      {"timbre slot", 256, [](int i) { slot[i] = 1; }},
      {"system block", kSystemBlockBytes, [](int i) { image.SystemAreaByte(i) = 1; }},
  };
  for (const Case& c : cases) {
    // For a patch this tries -1, 8 and 108: just below, just past the end and far past it.
    for (int i : {-1, c.size, c.size + 100}) {
      // The death test runs the write in a child process, so the test itself goes on. The text is
      // matched as a regular expression against the error output and has to name both the byte
      // number and the record.
      EXPECT_DEATH(c.touch(i), std::string("byte ") + std::to_string(i) + " of a " + c.record +
                                   " record does not exist")
          << c.record << " byte " << i;
    }
    // These two writes run in the test process itself, so a bounds check that is too strict would
    // end the whole program.
    c.touch(0), c.touch(c.size - 1);  // the first and the last are there
  }
}

// A whole timbre or slot copied from bytes lands byte for byte where the byte
// map puts it, and copies back unchanged: the copies and the map agree.
TEST(RecordLayout, WholeRecordCopiesFollowTheByteMap) {
  uint8_t bytes[kSlotBytes], back[kSlotBytes];
  // As 7 is odd, i * 7 + 3 takes each of the 256 byte values exactly once, so any byte that lands
  // in the wrong place is seen.
  for (int i = 0; i < kSlotBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  auto slot = std::make_unique<TimbreSlot>();
  CopyFromBytes(*slot, bytes);
  for (int i = 0; i < kSlotBytes; ++i) ASSERT_EQ((*slot)[i], bytes[i]) << "slot byte " << i;
  CopyToBytes(*slot, back);
  for (int i = 0; i < kSlotBytes; ++i) ASSERT_EQ(back[i], bytes[i]) << "slot byte " << i << " back";

  TimbreRecord timbre{};
  // The fixed-size span needs exactly kTimbreBytes bytes behind the pointer, and 5 + 246 = 251
  // stays within the 256. Starting at 5 gives the timbre other contents than it had inside the
  // slot.
  CopyFromBytes(timbre, std::span<const uint8_t, kTimbreBytes>(bytes + 5, kTimbreBytes));
  for (int i = 0; i < kTimbreBytes; ++i) ASSERT_EQ(timbre[i], bytes[5 + i]) << "timbre byte " << i;
  uint8_t timbreBack[kTimbreBytes];
  CopyToBytes(timbre, timbreBack);
  for (int i = 0; i < kTimbreBytes; ++i)
    ASSERT_EQ(timbreBack[i], bytes[5 + i]) << "timbre byte " << i << " back";
}

TEST(BaseNameText, KeepsAtMostFifteenCharacters) {
  BaseName name{};
  EXPECT_EQ(name.text(), "");
  name.assign("INITBANK");
  EXPECT_EQ(name.text(), "INITBANK");
  // Nineteen letters go in and the text ends at the fifteenth, O.
  name.assign("ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(name.text(), "ABCDEFGHIJKLMNO");
  name.length = 200;  // a damaged count never reads past the characters
  EXPECT_EQ(name.text().size(), 15u);
}

TEST_F(ImageTest, ClearMemoryImageLeavesEverythingUnloadedAndEverySlotEmpty) {
  // Names and pages are set to something else first, so the empty values below must come from the
  // clearing.
  modelState.image.bankFileName[0].assign("OLD");
  modelState.image.systemFileName.assign("OLD");
  modelState.BankPage[0] = 2;
  modelState.BankPage[1] = 3;
  ClearMemoryImage();

  const SystemImage& image = modelState.image;
  EXPECT_EQ(image.bankFileName[0].text(), "");
  EXPECT_EQ(image.bankFileName[1].text(), "");
  EXPECT_EQ(image.systemFileName.text(), "");
  EXPECT_EQ(modelState.BankPage[0], 0);
  EXPECT_EQ(modelState.BankPage[1], 0);

  // Wrong bytes are counted and reported once, which keeps a failure to one line instead of
  // thousands. The three names are left out of the count because they are cleared to empty text
  // and not to FFh.
  int notFf = 0;
  for (uint8_t b : image.partProgram) notFf += b != 0xFF;
  for (const PatchRecord& r : image.patchMemory)
    for (int i = 0; i < 8; ++i) notFf += r[i] != 0xFF;
  for (const PartSetup& r : image.partSetup)
    for (int i = 0; i < 16; ++i) notFf += r[i] != 0xFF;
  for (int i = 0; i < kSystemBlockBytes; ++i) notFf += image.SystemAreaByte(i) != 0xFF;
  for (const RhythmKey& r : image.rhythmSetup)
    for (int i = 0; i < 4; ++i) notFf += r[i] != 0xFF;
  for (int i = 0; i < kSlotBytes; ++i) notFf += modelState.CurrentTimbre[i] != 0xFF;
  for (uint8_t b : modelState.SendBuffer) notFf += b != 0xFF;
  for (uint8_t b : modelState.ReplyBuffer) notFf += b != 0xFF;
  EXPECT_EQ(notFf, 0) << "system-side bytes not FFh";

  int not7f = 0;
  // Two banks of 64 slots with 256 bytes each make 32768. The store gets 7Fh instead of FFh, and
  // that value in byte 9 is what makes a slot read as empty.
  for (int offset = 0; offset < 32768; ++offset)
    not7f += StoreByte(static_cast<uint16_t>(offset)) != 0x7F;
  EXPECT_EQ(not7f, 0) << "store bytes not 7Fh";
  for (uint8_t bank = 1; bank <= 2; ++bank)
    for (uint8_t slot = 1; slot <= 64; ++slot)
      EXPECT_FALSE(SlotInUse(bank, slot)) << "bank " << int(bank) << " slot " << int(slot);
}

TEST_F(ImageTest, SlotOffsetsAndTheStoreAgree) {
  struct Case {
    uint8_t bank, slot;
    uint16_t offset;
  };
  // The offset is ((bank - 1) * 64 + slot - 1) * 256, so bank 2 slot 64 gives 127 * 256 = 32512.
  const Case cases[] = {{1, 1, 0}, {1, 2, 256}, {1, 64, 16128}, {2, 1, 16384}, {2, 64, 32512}};
  for (const Case& c : cases) {
    EXPECT_EQ(SlotOffset(c.bank, c.slot), c.offset)
        << "bank " << int(c.bank) << " slot " << int(c.slot);
    // The checksum is byte 254 of a slot. Writing it through the record and reading it through the
    // flat offset shows that both views reach the same memory.
    StoreSlot(c.bank, c.slot).checksum = static_cast<uint8_t>(c.slot);
    EXPECT_EQ(StoreByte(static_cast<uint16_t>(c.offset + 254)), c.slot)
        << "bank " << int(c.bank) << " slot " << int(c.slot);
  }
}

TEST_F(ImageTest, InUseIsDecidedByByteNineAlone) {
  // Clearing sets every slot to 7Fh, so the neighbouring slots checked in the loop are known to be
  // empty.
  ClearMemoryImage();
  struct Case {
    uint8_t byte8, byte9;
    bool inUse;
  };
  // A slot is in use exactly when byte 9 is below 7Fh; byte 8 has no say, so a name whose first
  // character is 7Fh still counts.
  const Case cases[] = {
      {'A', 0x7F, false},  // a first character, but the second is the empty mark
      {'A', 'B', true},   {0x7F, 'B', true},
      {'A', 0x7E, true},  {'A', 0x80, false},  // above the mark reads as unused too
      {'A', ' ', true},
  };
  for (const Case& c : cases) {
    TimbreSlot& slot = StoreSlot(2, 17);
    slot[8] = c.byte8;
    slot[9] = c.byte9;
    EXPECT_EQ(SlotInUse(2, 17), c.inUse) << "bytes 8, 9 = " << int(c.byte8) << ", " << int(c.byte9);
    EXPECT_FALSE(SlotInUse(1, 17)) << "bank 1 slot 17 is a different slot";
    EXPECT_FALSE(SlotInUse(2, 16));
  }
}

TEST_F(ImageTest, SlotNameIsBytesEightToSeventeenAsTheyStand) {
  ClearMemoryImage();
  // The escape ends before the exclamation mark because that is not a hex digit, so the text is
  // exactly ten characters. The blanks and the 7Fh in the middle must come back neither trimmed
  // nor replaced.
  const std::string text = "Brass  \x7f!Z";
  for (int i = 0; i < 10; ++i) StoreSlot(1, 64)[8 + i] = static_cast<uint8_t>(text[i]);
  StoreSlot(1, 64)[18] = 'X';  // byte 18 is not part of the name
  EXPECT_EQ(SlotName(1, 64), text);
  // An empty slot has no special name: its ten 7Fh bytes are returned as they are.
  EXPECT_EQ(SlotName(2, 1), std::string(10, '\x7f'));
}

TEST_F(ImageTest, TimbreNamesComeFromThePresetsOrFromBankTwo) {
  ClearMemoryImage();
  for (uint8_t slot = 1; slot <= 64; ++slot) {
    std::string name = "Memory " + std::to_string(slot);
    // Names are compared at their full ten characters, so the short ones are padded with blanks.
    name.resize(10, ' ');
    for (int i = 0; i < 10; ++i) StoreSlot(2, slot)[8 + i] = static_cast<uint8_t>(name[i]);
    StoreSlot(1, slot)[8] = 'W';  // bank 1 is never named by a part
  }
  struct Case {
    uint8_t group, number;
    const char* name;
  };
  // The number counts from 0 and the slot from 1, so number 63 names slot 64. In the memory groups
  // 70 wraps to 6 and gives slot 7, whereas a preset number beyond 63 is held at 63.
  const Case cases[] = {
      {0, 0, "AcouPiano1"},
      {0, 63, "Sitar     "},
      {1, 0, "Acou Bass1"},
      {1, 63, "JungleTune"},
      {2, 0, "Memory 1  "},
      {2, 63, "Memory 64 "},
      {3, 5, "Memory 6  "},
      {3, 70, "Memory 7  "},  // number mod 64
      // Out of range: the group clamps to 3, a preset number to 63.
      {9, 1, "Memory 2  "},
      {0, 64, "Sitar     "},
      {1, 200, "JungleTune"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimbreName(c.group, c.number), c.name)
        << "group " << int(c.group) << " number " << int(c.number);
  }
  EXPECT_TRUE(TimbreIsMemory(2));
  EXPECT_TRUE(TimbreIsMemory(3));
  EXPECT_FALSE(TimbreIsMemory(1));
}

TEST(TimbreStoreMemory, IsTakenOnceAndGivenBack) {
  pc::TheMachine().heap = pc::Heap{};
  // AllocateTimbreStore keeps a store it already has, so a pointer left in the state would make
  // the first call take nothing from the new heap.
  modelState = MemoryImageState{};
  const uint32_t free = pc::MaxAvail();
  ASSERT_TRUE(AllocateTimbreStore());
  // MaxAvail falls by exactly the store's size, so an allocation that is too large or done twice
  // would show in the figure.
  EXPECT_EQ(pc::MaxAvail(), free - kTimbreStoreBytes);
  EXPECT_TRUE(AllocateTimbreStore()) << "a second call keeps the one store";
  EXPECT_EQ(pc::MaxAvail(), free - kTimbreStoreBytes);
  ReleaseTimbreStore();
  EXPECT_EQ(modelState.TimbreStore, nullptr);
  EXPECT_EQ(pc::MaxAvail(), free);
  ReleaseTimbreStore();  // nothing held: nothing happens

  // Taking all but kTimbreStoreBytes - 1 bytes leaves a largest block just too small for the
  // store.
  void* rest = pc::GetMem(pc::MaxAvail() - kTimbreStoreBytes + 1);
  ASSERT_NE(rest, nullptr);
  EXPECT_FALSE(AllocateTimbreStore()) << "one byte short";
  // After a refusal the pointer must still be null, since it is what tells whether a store is
  // held.
  EXPECT_EQ(modelState.TimbreStore, nullptr);
}

}  // namespace

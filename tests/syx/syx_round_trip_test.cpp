// .BNK and .MTS out as the program sends them and back in, byte for byte.
#include <gtest/gtest.h>

#include "files/file_layouts.h"
#include "syx/syx_export.h"
#include "syx/syx_import.h"
#include "syx/tool_image.h"
#include "tests/syx/syx_harness.h"

namespace {

using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::NotesText;
using syxtest::Timbre;

// The messages of a .syx, one after the other.
std::vector<Bytes> Messages(const Bytes& syx) {
  // Each F0 opens a new message, and everything up to the next F0 belongs to it, its F7 and
  // whatever follows that F7 included. Bytes ahead of the first F0 go into no message.
  std::vector<Bytes> out;
  for (size_t at = 0; at < syx.size(); ++at) {
    if (syx[at] == 0xF0) out.emplace_back();
    if (!out.empty()) out.back().push_back(syx[at]);
  }
  return out;
}

// The built-in set-up with timbres in bank 2 slots `slots`, as the module
// delivers them.
std::vector<Bytes> StartImage(std::initializer_list<unsigned> slots, std::mt19937& random) {
  // The image is set to its start-up state first, and the slots are filled on top of that. The
  // result keeps the order of `slots`, so a caller can pair timbres[i] with the i-th slot; slot
  // numbers count from 1.
  StartToolImageAsModuleStarts();
  std::vector<Bytes> timbres;
  for (unsigned s : slots) {
    timbres.push_back(Timbre(s, random));
    FillSlotAsModuleSends(uint8_t(s), timbres.back().data());
  }
  return timbres;
}

TEST(SyxRoundTrip, BankOutAsSendBankSendsItAndBack) {
  std::mt19937 random(41);
  // The first slot, one in between and the last of the 64.
  const std::initializer_list<unsigned> slots = {1, 17, 64};
  const std::vector<Bytes> timbres = StartImage(slots, random);
  const std::vector<uint8_t> bank = BankFileBytes(StoreBank(2));

  const SyxOutcome out = ExportSyx(bank.data(), bank.size(), SyxFileKind::Bank);
  EXPECT_TRUE(out.notes.empty()) << NotesText(out);
  const std::vector<Bytes> sent = Messages(out.file);
  // The loop below indexes `sent`, so a wrong number of messages has to stop the test here.
  ASSERT_EQ(sent.size(), slots.size());
  size_t i = 0;
  for (unsigned s : slots) {
    // A slot takes 256 bytes, and each address byte carries seven bits: slot 17 starts at 16 * 256
    // = 4096 = 32 * 128, so its message goes to 08 20 00, and that of slot 64 to 08 7E 00.
    EXPECT_EQ(sent[i], Dt1Message(0x08, (s - 1) * 256, timbres[i])) << "slot " << s;
    ++i;
  }

  const SyxOutcome back = ImportSyx(out.file.data(), out.file.size(), {SyxFileKind::Bank});
  // Only three slots were sent, so the import has to supply the other 61 exactly as unused slots
  // stand in the bank.
  EXPECT_EQ(back.file, bank);
  EXPECT_TRUE(back.notes.empty()) << NotesText(back);
}

TEST(SyxRoundTrip, SystemOutAsSendSystemSendsItAndBack) {
  std::mt19937 random(43);
  StartImage({2, 40}, random);
  SystemImage& image = modelState.image;
  // A set-up of its own: a reversed program map, the parts on other programs,
  // varied rhythm keys and system bytes.
  for (int n = 0; n < kProgramCount; ++n) {
    // Program 0 gets group 1, number 63; program 127 gets group 0, number 0.
    image.patchMemory[n].timbreGroup = uint8_t((127 - n) / 64);
    image.patchMemory[n].timbreNumber = uint8_t((127 - n) % 64);
    image.patchMemory[n].keyShift = uint8_t(n % 49);
  }
  for (int p = 0; p < 8; ++p) {
    // Programs 3, 18, 33 and so on up to 108. Each part takes the first eight bytes of its
    // program's entry, so the two agree; its level and panpot are set after that copy.
    const uint8_t program = uint8_t(p * 15 + 3);
    image.partProgram[p] = program;
    for (int i = 0; i < 8; ++i) image.partSetup[p][i] = image.patchMemory[program][i];
    image.partSetup[p].outputLevel = uint8_t(random() % 101);
    image.partSetup[p].panpot = uint8_t(random() % 15);
  }
  for (RhythmKey& key : image.rhythmSetup)
    key.timbre = uint8_t(random() % 95), key.panpot = uint8_t(random() % 15);
  for (int i = 0; i < 23; ++i) image.systemArea[i] = uint8_t(random() % 10);
  const std::vector<uint8_t> system = SystemFileBytes(image, StoreBank(2));
  // Six pages of 256 bytes for the set-up, then one 256-byte record for each of the two filled
  // slots: 2048 bytes.
  ASSERT_EQ(system.size(), (6 + 2) * 256u);

  const SyxOutcome out = ExportSyx(system.data(), system.size(), SyxFileKind::System);
  EXPECT_TRUE(out.notes.empty()) << NotesText(out);
  const std::vector<Bytes> sent = Messages(out.file);
  // The twelve blocks of the set-up and the two timbres, nothing else.
  const Bytes addresses[] = {{0x03, 0x00, 0x00}, {0x03, 0x01, 0x10}, {0x03, 0x02, 0x10},
                             {0x05, 0x00, 0x00}, {0x05, 0x01, 0x00}, {0x05, 0x02, 0x00},
                             {0x05, 0x03, 0x00}, {0x05, 0x04, 0x00}, {0x05, 0x05, 0x00},
                             {0x05, 0x06, 0x00}, {0x05, 0x07, 0x00}, {0x10, 0x00, 0x00},
                             {0x08, 0x02, 0x00}, {0x08, 0x4E, 0x00}};
  // Slot 2 lies at offset 256, sent as 02 00, and slot 40 at 39 * 256 = 9984 = 78 * 128, sent as
  // 4E 00. The eight addresses under 05 are 128 bytes apart.
  ASSERT_EQ(sent.size(), std::size(addresses));
  size_t length = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    // F0, maker, device ID, model and command fill bytes 0 to 4, so the address is in bytes 5 to
    // 7.
    EXPECT_EQ(Bytes(sent[i].begin() + 5, sent[i].begin() + 8), addresses[i]) << "message " << i;
    length += sent[i].size();
  }
  EXPECT_EQ(length, out.file.size()) << "no program change between the messages";

  const SyxOutcome back = ImportSyx(out.file.data(), out.file.size(), {SyxFileKind::System});
  EXPECT_EQ(back.file, system);
  EXPECT_TRUE(back.notes.empty()) << NotesText(back);
}

// Input that a transfer cannot send: reported, and no file or only what can go.
TEST(SyxRoundTrip, ExportReportsWhatItCannotSend) {
  std::mt19937 random(47);
  StartImage({1, 2}, random);
  std::vector<uint8_t> bank = BankFileBytes(StoreBank(2));
  std::vector<uint8_t> system = SystemFileBytes(modelState.image, StoreBank(2));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    SyxFileKind from;
    size_t timbres;  // messages to timbre memory in the output; 0: no output
    // File offsets of the reported stretches, in order; kWholeFile alone means that the export is
    // refused.
    std::vector<size_t> skippedAt;
  };
  auto damaged = bank;
  // Offset 286 lies in slot 2. Data bytes of a message stay below 80h, and one byte that breaks
  // this refuses the whole bank, the good slot 1 included.
  damaged[256 + 30] = 0x80;
  auto badRecord = system;
  badRecord[1536 + 256] = 70;  // the second record names slot 70
  // Part 1 given the partials that make the nine reserves 33 in all.
  auto greedy = system;
  int reserves = 0;
  for (int i = 256 + 4; i < 256 + 13; ++i) reserves += greedy[i];
  // The other eight reserves stay as they are: from a sum of 32, the first would grow by one.
  greedy[256 + 4] = static_cast<uint8_t>(greedy[256 + 4] + 33 - reserves);
  // The offsets follow from the 256-byte pages. A bank of 300 bytes holds slot 1 and 44 bytes of
  // slot 2, so the skip is at 256, while a cut at 512 falls between slots and is not reported. The
  // set-up less 100 bytes is 1948 long, which leaves 156 bytes of the second record, begun at
  // 1792.
  const Case cases[] = {
      {"a bank cut in slot 2", {bank.begin(), bank.begin() + 300}, SyxFileKind::Bank, 1, {256}},
      {"a bank cut behind slot 2", {bank.begin(), bank.begin() + 512}, SyxFileKind::Bank, 2, {}},
      {"a bank with bytes behind its slots",
       [&] {
         auto b = bank;
         b.resize(17000, 0x7F);
         return b;
       }(),
       SyxFileKind::Bank,
       2,
       {16384}},
      {"a bank holding 80h in a slot in use", damaged, SyxFileKind::Bank, 0, {kWholeFile}},
      {"an empty bank", std::vector<uint8_t>(16384, 0x7F), SyxFileKind::Bank, 0, {kWholeFile}},
      {"a set-up with a record for slot 70", badRecord, SyxFileKind::System, 1, {1536 + 256}},
      {"a set-up reserving 33 partials", greedy, SyxFileKind::System, 0, {kWholeFile}},
      {"a set-up cut in its second record",
       {system.begin(), system.end() - 100},
       SyxFileKind::System,
       1,
       {1536 + 256}},
      {"a set-up without its whole header",
       {system.begin(), system.begin() + 1000},
       SyxFileKind::System,
       0,
       {kWholeFile}},
      {"a file longer than the program reads",
       std::vector<uint8_t>(20000, 0),
       SyxFileKind::System,
       0,
       {kWholeFile}},
  };
  for (const Case& c : cases) {
    const SyxOutcome out = ExportSyx(c.file.data(), c.file.size(), c.from);
    size_t timbres = 0;
    // Byte 5 is the first address byte, 08 for timbre memory; the set-up's own blocks go to 03, 05
    // and 10 and are not counted.
    for (const Bytes& m : Messages(out.file)) timbres += m[5] == 0x08;
    EXPECT_EQ(timbres, c.timbres) << c.name;
    const bool refused = c.skippedAt == std::vector<size_t>{kWholeFile};
    EXPECT_EQ(out.file.empty(), refused) << c.name;
    EXPECT_EQ(syxtest::SkippedAt(out), c.skippedAt) << c.name << "\n" << NotesText(out);
  }
}

}  // namespace

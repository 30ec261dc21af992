// The two loads against seeded random and truncated files of every record
// count up to and past the FileBuffer: the run never fails, and afterwards
// the image is either what the file holds or what it was.
#include <gtest/gtest.h>

#include <random>

#include "files/file_dialogs.h"
#include "files/file_layouts.h"
#include "tests/files/files_harness.h"

namespace {

using filestest::Disk;
using filestest::RunOnDisk;

// What the loads can change: the set-up and both banks, byte by byte.
struct Snapshot {
  SystemImage image;
  std::vector<TimbreSlot> slots;
};
Snapshot Take() {
  Snapshot s{modelState.image, {}};
  for (uint8_t bank : {1, 2})
    for (const TimbreSlot& slot : StoreBank(bank)) s.slots.push_back(slot);
  return s;
}
std::vector<uint8_t> Bytes(const Snapshot& s) {
  std::vector<uint8_t> out;
  const SystemImage& im = s.image;
  for (int p = 0; p < kPartCount; ++p) {
    out.push_back(im.partProgram[p]);
    for (int i = 0; i < 16; ++i) out.push_back(im.partSetup[p][i]);
  }
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) out.push_back(im.patchMemory[n][i]);
  for (int i = 0; i < kSystemBlockBytes; ++i) out.push_back(im.SystemAreaByte(i));
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) out.push_back(im.rhythmSetup[k][i]);
  for (const TimbreSlot& slot : s.slots)
    for (int i = 0; i < kSlotBytes; ++i) out.push_back(slot[i]);
  return out;
}

// File byte i as a read of the file's whole records leaves the buffer filled
// with `fill` behind them.
uint8_t Read(const std::vector<uint8_t>& file, size_t i, uint8_t fill) {
  return i < file.size() / 128 * 128 ? file[i] : fill;
}

// What loading the file as a bank into bank 1 / as a system gives.
Snapshot BankLoadOf(const std::vector<uint8_t>& file, Snapshot s) {
  for (int slot = 0; slot < kSlotsPerBank; ++slot)
    for (int i = 0; i <= 246; ++i) s.slots[slot][8 + i] = Read(file, 256 * slot + i, 0x7F);
  return s;
}
Snapshot SystemLoadOf(const std::vector<uint8_t>& file, Snapshot s) {
  auto at = [&](size_t i) { return Read(file, i, 0xFF); };
  SystemImage& im = s.image;
  for (int k = 0; k < kRhythmKeyCount; ++k)
    for (int i = 0; i < 4; ++i) im.rhythmSetup[k][i] = at(4 * k + i);
  for (int i = 0; i < 32; ++i) im.SystemAreaByte(i) = at(256 + i);
  for (int p = 0; p < kPartCount; ++p) {
    im.partProgram[p] = at(288 + p);
    for (int i = 0; i < 16; ++i) im.partSetup[p][i] = at(368 + 16 * p + i);
  }
  for (int n = 0; n < kProgramCount; ++n)
    for (int i = 0; i < 8; ++i) im.patchMemory[n][i] = at(512 + 8 * n + i);
  TimbreSlot* bank2 = &s.slots[kSlotsPerBank];
  for (int slot = 0; slot < kSlotsPerBank; ++slot)
    for (int i = 0; i < 20; ++i) bank2[slot][i] = 0x7F;
  for (int r = 0; r < kSlotsPerBank; ++r) {
    const size_t record = 1536 + 256 * static_cast<size_t>(r);
    const uint8_t slot = at(record);
    if (slot < 1 || slot > 64) continue;
    bank2[slot - 1][0] = 0xF0;
    for (int i = 1; i < kSlotBytes; ++i) bank2[slot - 1][i] = at(record + i);
  }
  return s;
}

enum class Content { kGood, kSevenBit, kAnyByte };

TEST(LoaderRobustness, RandomAndTruncatedFilesLoadWholeOrNotAtAll) {
  Disk disk;
  std::vector<std::string> failures;
  int loadedFiles = 0;
  const auto run = RunOnDisk(disk, "", [&] {
    ResetToDefaults();
    std::mt19937 random(20240613);
    auto byte = [&](int limit) { return static_cast<uint8_t>(random() % limit); };
    for (uint8_t bank : {1, 2})
      for (TimbreSlot& slot : StoreBank(bank))
        for (int i = 0; i < kSlotBytes; ++i) slot[i] = byte(0x7F);
    const std::vector<uint8_t> goodBank = BankFileBytes(StoreBank(1));
    const std::vector<uint8_t> goodSystem =
        SystemFileBytes(modelState.image, StoreBank(2));  // 70 records
    for (const bool system : {false, true}) {
      for (int records = 0; records <= 146; ++records) {
        for (const Content content : {Content::kGood, Content::kSevenBit, Content::kAnyByte}) {
          std::vector<uint8_t> file(static_cast<size_t>(records) * 128 + random() % 128);
          const std::vector<uint8_t>& good = system ? goodSystem : goodBank;
          for (size_t i = 0; i < file.size(); ++i) {
            if (content == Content::kGood && i < good.size())
              file[i] = good[i];
            else if (content == Content::kSevenBit && system && i >= 260 && i < 269)
              file[i] = byte(4);  // the nine partial reserves, 27 at most in all
            else
              file[i] = byte(content == Content::kAnyByte ? 256 : 0x80);
          }
          const std::string name = system ? "X.MTS" : "X.BNK";
          disk.Write(name, file);
          const Snapshot before = Take();
          const bool loaded = system ? LoadSystemFile(name) : LoadBankFile(name, 1);
          const std::vector<uint8_t> after = Bytes(Take());
          const std::vector<uint8_t> expected =
              Bytes(system ? SystemLoadOf(file, before) : BankLoadOf(file, before));
          const bool sevenBit = content != Content::kAnyByte;
          const bool fits = records <= 144;
          // A system file cut inside a timbre record may hold FFh from the
          // fill where a timbre byte should be: it is damaged.
          const bool recordsWhole = !system || (records >= 12 && records % 2 == 0);
          // A set-up whose partial reserves add up to more than the module's
          // 32 is refused too.
          int reserves = 0;
          for (size_t i = 260; system && i < 269 && i < file.size(); ++i) reserves += file[i];
          const bool partialsFit = reserves <= 32;
          const std::string what = std::string(system ? "system" : "bank") + " of " +
                                   std::to_string(file.size()) + " bytes, content " +
                                   std::to_string(static_cast<int>(content));
          if (loaded) {
            ++loadedFiles;
            if (after != expected) failures.push_back(what + ": not what the file holds");
          } else if (after != Bytes(before)) {
            failures.push_back(what + ": refused, but the image changed");
          }
          if (sevenBit && fits && recordsWhole && partialsFit && !loaded)
            failures.push_back(what + ": refused");
          if (system && records < 12 && loaded)
            failures.push_back(what + ": no whole header, but loaded");
          if (loaded && !fits) failures.push_back(what + ": longer than the buffer, but loaded");
          if (loaded) {
            // The next file starts from other bytes again.
            for (uint8_t bank : {1, 2})
              for (TimbreSlot& slot : StoreBank(bank))
                for (int i = 0; i < kSlotBytes; ++i) slot[i] = byte(0x7F);
          }
        }
      }
    }
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first: " << failures.front();
  EXPECT_GT(loadedFiles, 400) << "most seven-bit files load";
}

}  // namespace

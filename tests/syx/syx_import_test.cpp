// A .syx stream into .BNK and .MTS bytes.
#include "syx/syx_import.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/file_layouts.h"
#include "model/memory_image.h"
#include "tests/syx/syx_harness.h"

namespace {

using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::NotesText;
using syxtest::operator+=;
using syxtest::SkippedAt;
using syxtest::Timbre;

SyxOutcome Import(const Bytes& stream, SyxFileKind into, unsigned slot = 0) {
  return ImportSyx(stream.data(), stream.size(), {into, slot});
}

// The 246 timbre bytes of slot s (1..64) of .BNK bytes.
Bytes BankTimbre(const Bytes& bank, unsigned s) {
  const auto at = bank.begin() + (s - 1) * 256;
  return Bytes(at, at + 246);
}

// The same three timbres sent four ways give the same bank: whole, one
// parameter to a message (in a shuffled order, under varied device IDs),
// all three in one message running through the gaps between them, and as
// 128-byte blocks.
TEST(SyxImport, PerParameterAndWholeTimbresGiveTheSameBank) {
  std::mt19937 random(7);
  const unsigned slots[] = {1, 2, 3};
  std::vector<Bytes> timbres;
  for (unsigned s : slots) timbres.push_back(Timbre(s, random));

  Bytes whole, perParameter, oneMessage, blocks;
  std::vector<Bytes> parameters;
  Bytes run(3 * 256, 0x00);
  for (size_t t = 0; t < timbres.size(); ++t) {
    const unsigned base = (slots[t] - 1) * 256;
    whole += Dt1Message(0x08, base, timbres[t]);
    for (unsigned i = 0; i < 246; ++i)
      parameters.push_back(Dt1Message(0x08, base + i, {timbres[t][i]}, uint8_t(random() % 32)));
    std::copy(timbres[t].begin(), timbres[t].end(), run.begin() + base);
    for (unsigned i = 0; i < 246; i += 128)
      blocks +=
          Dt1Message(0x08, base + i,
                     Bytes(timbres[t].begin() + i, timbres[t].begin() + std::min(246u, i + 128)));
  }
  std::shuffle(parameters.begin(), parameters.end(), random);
  for (const Bytes& m : parameters) perParameter += m;
  oneMessage = Dt1Message(0x08, 0, Bytes(run.begin(), run.end() - 10));

  const SyxOutcome expected = Import(whole, SyxFileKind::Bank);
  ASSERT_EQ(expected.file.size(), kBankFileBytes);
  EXPECT_TRUE(expected.notes.empty()) << NotesText(expected);
  for (size_t t = 0; t < timbres.size(); ++t)
    EXPECT_EQ(BankTimbre(expected.file, slots[t]), timbres[t]);
  EXPECT_EQ(expected.file[3 * 256 + 1], 0x7F) << "slot 4 unused";
  for (const auto& [name, stream] :
       {std::pair{"per parameter", perParameter}, std::pair{"one message", oneMessage},
        std::pair{"blocks of 128", blocks}}) {
    const SyxOutcome got = Import(stream, SyxFileKind::Bank);
    EXPECT_EQ(got.file, expected.file) << name;
    EXPECT_TRUE(SkippedAt(got).empty()) << name << "\n" << NotesText(got);
    // The messages per parameter, under varied device IDs, are told so.
    EXPECT_EQ(got.notes.size(), std::string(name) == "per parameter" ? 1u : 0u) << name << "\n"
                                                                                << NotesText(got);
  }
}

// The checksum byte a .BNK keeps for a slot is the one the module sends with
// that memory timbre.
TEST(SyxImport, BankKeepsTheModulesChecksumOfEachSlot) {
  std::mt19937 random(3);
  const Bytes t = Timbre(5, random);
  const Bytes m = Dt1Message(0x08, 4 * 256, t, 0x05);
  const SyxOutcome got = Import(m, SyxFileKind::Bank);
  ASSERT_EQ(got.file.size(), kBankFileBytes);
  EXPECT_EQ(got.file[4 * 256 + 246], m[m.size() - 2]);
  EXPECT_EQ(Bytes(got.file.begin() + 4 * 256 + 247, got.file.begin() + 5 * 256), Bytes(9, 0x7F));
}

// Timbres sent to the parts' timbre temporary areas: to the slot of the
// part's number, or from --slot on in part order; never over a memory timbre
// nor past slot 64.
TEST(SyxImport, PartTimbresGoToSlots) {
  std::mt19937 random(11);
  const Bytes part1 = Timbre(1, random), part3 = Timbre(3, random), memory = Timbre(9, random);
  Bytes stream = Dt1Message(0x04, 0, part1);
  stream += Dt1Message(0x04, 2 * 246, part3);
  struct Case {
    const char* name;
    Bytes extra;  // sent before the parts' timbres
    unsigned slot;
    unsigned part1At, part3At;  // 0: left out
    size_t skipped;
  };
  const Case cases[] = {
      {"by part number", {}, 0, 1, 3, 0},
      {"from --slot 10", {}, 10, 10, 11, 0},
      {"from --slot 64", {}, 64, 64, 0, 1},
      {"slot 3 holds a memory timbre", Dt1Message(0x08, 2 * 256, memory), 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Bytes all = c.extra;
    all += stream;
    const SyxOutcome got = Import(all, SyxFileKind::Bank, c.slot);
    ASSERT_EQ(got.file.size(), kBankFileBytes) << c.name;
    EXPECT_EQ(BankTimbre(got.file, c.part1At), part1) << c.name;
    if (c.part3At) {
      EXPECT_EQ(BankTimbre(got.file, c.part3At), part3) << c.name;
    }
    EXPECT_EQ(SkippedAt(got).size(), c.skipped) << c.name << "\n" << NotesText(got);
    if (c.skipped) {
      EXPECT_EQ(SkippedAt(got)[0], c.extra.size() + part1.size() + 10) << c.name;
    }
  }
}

// More timbres loaded into a temporary area than the bank has slots: the
// first 64 fill it, each of the rest is told as left out; a timbre loaded
// again is placed once, with no note.
TEST(SyxImport, TemporaryTimbresPastAFullBankAreToldLeftOut) {
  std::mt19937 random(12);
  Bytes stream;
  std::vector<size_t> at;
  std::vector<Bytes> timbres;
  for (unsigned n = 0; n < 70; ++n) {
    timbres.push_back(Timbre(n, random));
    at.push_back(stream.size());
    stream += Dt1Message(0x04, 0, timbres.back());
    if (n == 3) stream += Dt1Message(0x04, 0, timbres[1]);  // again
  }
  const SyxOutcome got = Import(stream, SyxFileKind::Bank);
  ASSERT_EQ(got.file.size(), kBankFileBytes);
  for (unsigned s = 1; s <= 64; ++s) EXPECT_EQ(BankTimbre(got.file, s), timbres[s - 1]) << s;
  std::vector<size_t> leftOut(at.begin() + 64, at.end());
  EXPECT_EQ(SkippedAt(got), leftOut) << NotesText(got);
  EXPECT_EQ(got.notes.size(), 70u) << NotesText(got);
  EXPECT_EQ(got.notes.back().text, "the 70th timbre of part 1 finds no free slot; left out");
  EXPECT_EQ(got.summary, "64 timbres");
}

// One message through all eight parts' timbre temporary areas, and one
// through the part set-ups into the rhythm setup (03 00 00, 400 bytes).
TEST(SyxImport, MessagesRunAcrossRecordsAndBlocks) {
  std::mt19937 random(5);
  Bytes parts;
  for (unsigned p = 1; p <= 8; ++p) parts += Timbre(p, random);
  Bytes setUp(400);
  for (uint8_t& b : setUp) b = uint8_t(random() % 100);
  Bytes stream = Dt1Message(0x04, 0, parts);
  stream += Dt1Message(0x03, 0, setUp);
  const SyxOutcome got = Import(stream, SyxFileKind::System);
  ASSERT_EQ(got.file.size(), (6 + 8) * 256u) << NotesText(got);
  for (unsigned p = 0; p < 8; ++p)
    EXPECT_EQ(Bytes(got.file.begin() + 1536 + p * 256 + 8, got.file.begin() + 1536 + p * 256 + 254),
              Bytes(parts.begin() + p * 246, parts.begin() + (p + 1) * 246))
        << "part " << p + 1;
  EXPECT_EQ(Bytes(got.file.begin() + 368, got.file.begin() + 512),
            Bytes(setUp.begin(), setUp.begin() + 144));
  EXPECT_EQ(Bytes(got.file.begin(), got.file.begin() + 256),
            Bytes(setUp.begin() + 144, setUp.end()));
  EXPECT_TRUE(SkippedAt(got).empty()) << NotesText(got);
}

// What the stream leaves out or cannot place is reported at the message it
// came from; the rest is used.
TEST(SyxImport, WhatCannotBeUsedIsReportedWhereItCameFrom) {
  std::mt19937 random(9);
  const Bytes t = Timbre(1, random);
  const Bytes slot2 = Dt1Message(0x08, 256, t);
  struct Case {
    const char* name;
    Bytes before;  // the bad part, sent before a whole timbre for slot 2
    SyxFileKind into;
    bool slot2Used;       // false: a reset undoes it
    bool skipped = true;  // false: told, and nothing of the file is lost
  };
  const Case cases[] = {
      {"an area the module does not have", Dt1Message(0x06, 0, {1, 2, 3}), SyxFileKind::Bank, true},
      {"past the end of the system area", Dt1Message(0x10, 23, {1}), SyxFileKind::System, true},
      {"the display", Dt1Message(0x20, 0, {'H', 'i'}), SyxFileKind::Bank, true, false},
      {"in the gap behind memory timbre 1", Dt1Message(0x08, 246, {1}), SyxFileKind::Bank, true},
      {"half of memory timbre 3", Dt1Message(0x08, 512, Bytes(t.begin(), t.begin() + 123)),
       SyxFileKind::Bank, true},
      {"set-up data into a bank", Dt1Message(0x10, 22, {80}), SyxFileKind::Bank, true},
  };
  for (const Case& c : cases) {
    Bytes stream = c.before;
    stream += slot2;
    const SyxOutcome got = Import(stream, c.into);
    ASSERT_FALSE(got.file.empty()) << c.name;
    EXPECT_EQ(SkippedAt(got), c.skipped ? std::vector<size_t>{0} : std::vector<size_t>{})
        << c.name << "\n"
        << NotesText(got);
    ASSERT_FALSE(got.notes.empty()) << c.name;
    EXPECT_EQ(got.notes[0].offset, 0u) << c.name;
    const size_t slot2At = c.into == SyxFileKind::Bank ? 256 : 1536 + 8;
    EXPECT_EQ(Bytes(got.file.begin() + slot2At, got.file.begin() + slot2At + 246), t) << c.name;
  }
  // A message running past the end of an area keeps the bytes inside it.
  const SyxOutcome past = Import(Dt1Message(0x10, 20, {1, 2, 3, 4, 5}), SyxFileKind::System);
  ASSERT_EQ(past.file.size(), 1536u);
  EXPECT_EQ(Bytes(past.file.begin() + 256 + 20, past.file.begin() + 256 + 23), (Bytes{1, 2, 3}));
  EXPECT_EQ(SkippedAt(past), std::vector<size_t>{0}) << NotesText(past);
}

// Nothing usable: no file. A reset undoes what came before it, as in the module.
TEST(SyxImport, NothingUsableGivesNoFile) {
  std::mt19937 random(2);
  const Bytes t = Timbre(1, random);
  Bytes undone = Dt1Message(0x08, 0, t);
  undone += Dt1Message(0x7F, 0, {0});
  struct Case {
    const char* name;
    Bytes stream;
    SyxFileKind into;
  };
  const Case cases[] = {
      {"empty", {}, SyxFileKind::Bank},
      {"noise", {0x01, 0x02, 0x90, 0x40}, SyxFileKind::System},
      {"set-up only, into a bank", Dt1Message(0x03, 0, Bytes(144, 1)), SyxFileKind::Bank},
      {"a timbre, then a reset", undone, SyxFileKind::Bank},
      {"an incomplete timbre", Dt1Message(0x08, 0, Bytes(t.begin(), t.begin() + 100)),
       SyxFileKind::System},
  };
  for (const Case& c : cases) EXPECT_TRUE(Import(c.stream, c.into).file.empty()) << c.name;
}

// A set-up brings its own patch memory: each part's program is the first
// whose patch the part holds; a part holding no program's patch keeps the
// built-in one and says so.
TEST(SyxImport, PartProgramsAreThoseWhosePatchThePartHolds) {
  Bytes patches(1024);
  for (int n = 0; n < 128; ++n) {
    const Bytes patch = {uint8_t((127 - n) / 64), uint8_t((127 - n) % 64), 24, 50, 12, 0, 1, 0};
    std::copy(patch.begin(), patch.end(), patches.begin() + n * 8);
  }
  Bytes parts;
  for (int p = 0; p < 9; ++p) {
    Bytes part(16, 0);
    std::copy(patches.begin() + (10 * p) * 8, patches.begin() + (10 * p) * 8 + 7, part.begin());
    parts += part;
  }
  parts[2 * 16 + 2] = 30;  // part 3's key shift is in no patch
  Bytes stream = Dt1Message(0x05, 0, Bytes(patches.begin(), patches.begin() + 128));
  for (int block = 1; block < 8; ++block)
    stream += Dt1Message(0x05, block * 128,
                         Bytes(patches.begin() + block * 128, patches.begin() + (block + 1) * 128));
  const size_t partsAt = stream.size();
  stream += Dt1Message(0x03, 0, parts);
  const SyxOutcome got = Import(stream, SyxFileKind::System);
  ASSERT_EQ(got.file.size(), 1536u);
  EXPECT_EQ(Bytes(got.file.begin() + 288, got.file.begin() + 297),
            (Bytes{0, 10, 95, 30, 40, 50, 60, 70, 0}))
      << "part 3 keeps the built-in 95";
  EXPECT_TRUE(SkippedAt(got).empty()) << NotesText(got);
  ASSERT_EQ(got.notes.size(), 1u) << NotesText(got);
  EXPECT_EQ(got.notes[0].offset, partsAt);
  EXPECT_NE(got.notes[0].text.find("part 3"), std::string::npos) << got.notes[0].text;
}

// Random and cut streams: no crash, and a file only of its kind's size.
TEST(SyxImport, RandomAndCutStreamsGiveAFileOfItsKindOrNone) {
  std::mt19937 random(1234);
  Bytes good;
  for (unsigned s = 1; s <= 8; ++s) good += Dt1Message(0x08, (s - 1) * 256, Timbre(s, random));
  good += Dt1Message(0x03, 0, Bytes(400, 5));
  good += Dt1Message(0x04, 100, Bytes(500, 6));
  for (int round = 0; round < 200; ++round) {
    Bytes stream(good.begin(), good.begin() + random() % good.size());
    for (int n = int(random() % 8); n > 0 && !stream.empty(); --n)
      stream[random() % stream.size()] = uint8_t(random());
    if (round % 4 == 0) {
      stream.resize(random() % 3000);
      for (uint8_t& b : stream) b = uint8_t(random() % 4 ? random() % 128 : 0xF0 + random() % 16);
    }
    for (SyxFileKind into : {SyxFileKind::Bank, SyxFileKind::System}) {
      const SyxOutcome got = Import(stream, into);
      if (!got.file.empty()) {
        if (into == SyxFileKind::Bank)
          EXPECT_EQ(got.file.size(), kBankFileBytes);
        else
          EXPECT_EQ(got.file.size() % 256, 0u);
      }
      for (const SyxNote& n : got.notes)
        EXPECT_TRUE(n.offset < stream.size() || n.offset == kWholeFile);
    }
  }
}

}  // namespace

// Cutting a .syx stream into data sets and problems.
#include "syx/syx_stream.h"

#include <gtest/gtest.h>

#include "tests/syx/syx_harness.h"

namespace {

using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::operator+=;

struct Stretch {
  bool dataSet;
  SyxFault fault;
  size_t offset, length;
  Bytes address, data;
  uint8_t found, expected;
};

class Recorder final : public SyxSink {
 public:
  void DataSet(const SyxDataSet& m) override {
    seen.push_back({true, SyxFault::StrayBytes, m.offset, m.length, Bytes(m.address, m.address + 3),
                    Bytes(m.data, m.data + m.count), m.deviceId, 0});
  }
  void Problem(const SyxProblem& p) override {
    seen.push_back({false, p.fault, p.offset, p.length, {}, {}, p.found, p.expected});
  }
  std::vector<Stretch> seen;
};

std::vector<Stretch> Scan(const Bytes& stream) {
  Recorder r;
  ScanSyx(stream.data(), stream.size(), r);
  return r.seen;
}

// Each kind of bad input between two good data sets: reported where it
// begins, with its length, and the data sets on either side still taken.
TEST(SyxStream, EachBadKindIsReportedAtItsOffsetAndSkipped) {
  const Bytes good =
      Dt1Message(0x10, 22, {80});  // master volume 80: F0 41 10 16 12 10 00 16 50 0A F7
  ASSERT_EQ(good, (Bytes{0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0x00, 0x16, 0x50, 0x0A, 0xF7}));
  Bytes badSum = Dt1Message(0x03, 8, {80});
  badSum[9] = 0x26;  // 25h belongs there
  struct Case {
    const char* name;
    Bytes bad;
    SyxFault fault;
    uint8_t found;
    size_t length;  // of the bad stretch; 0: all of `bad`
  };
  const Case cases[] = {
      {"bad checksum", badSum, SyxFault::Checksum, 0x26, 0},
      {"another maker",
       {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
       SyxFault::OtherMaker,
       0x43,
       0},
      {"another Roland model",
       {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
       SyxFault::OtherModel,
       0x42,
       0},
      {"RQ1",
       {0xF0, 0x41, 0x10, 0x16, 0x11, 0x08, 0x00, 0x00, 0x00, 0x01, 0x76, 0x01, 0xF7},
       SyxFault::Request,
       0x11,
       0},
      {"rejection", {0xF0, 0x41, 0x10, 0x16, 0x4F, 0xF7}, SyxFault::OtherCommand, 0x4F, 0},
      {"no data byte",
       {0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0x00, 0x16, 0x5A, 0xF7},
       SyxFault::TooShort,
       0,
       0},
      {"F0 F7", {0xF0, 0xF7}, SyxFault::TooShort, 0, 0},
      {"cut off by the next F0", {0xF0, 0x41, 0x10, 0x16, 0x12, 0x10}, SyxFault::Truncated, 0, 0},
      {"cut off by a note", {0xF0, 0x41, 0x10, 0x90, 0x40, 0x7F}, SyxFault::Truncated, 0, 3},
      {"a note between messages", {0x90, 0x40, 0x7F}, SyxFault::StrayBytes, 0, 0},
      {"a lone F7", {0xF7}, SyxFault::StrayBytes, 0, 0},
  };
  for (const Case& c : cases) {
    Bytes stream = good;
    stream += c.bad;
    stream += good;
    const auto seen = Scan(stream);
    std::vector<Stretch> problems;
    size_t dataSets = 0;
    for (const Stretch& s : seen) s.dataSet ? void(++dataSets) : problems.push_back(s);
    EXPECT_EQ(dataSets, 2u) << c.name;
    ASSERT_GE(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].fault, c.fault) << c.name;
    EXPECT_EQ(problems[0].offset, good.size()) << c.name;
    EXPECT_EQ(problems[0].length, c.length ? c.length : c.bad.size()) << c.name;
    EXPECT_EQ(problems[0].found, c.found) << c.name;
    if (c.fault == SyxFault::Checksum) {
      EXPECT_EQ(problems[0].expected, 0x25) << c.name;
    }
  }
  // The stream ends in the middle of a message.
  Bytes cut = good;
  cut += Bytes{0xF0, 0x41, 0x10};
  const auto seen = Scan(cut);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].fault, SyxFault::Truncated);
  EXPECT_EQ(seen[1].offset, good.size());
  EXPECT_EQ(seen[1].length, 3u);
}

// A data set of any device ID and length is handed on with its address and
// data; real-time bytes between its bytes are not part of it.
TEST(SyxStream, DataSetsOfAnyDeviceAndRealTimeBytesInside) {
  Bytes block(300);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i % 128);
  Bytes stream = Dt1Message(0x08, 256, block, 0x1F);
  Bytes clocked = Dt1Message(0x03, 144, {64, 100, 7, 1}, 0x00);
  clocked.insert(clocked.begin() + 9, 0xF8);  // a clock between two data bytes
  clocked.insert(clocked.begin() + 3, 0xFE);  // active sensing in the header
  const size_t second = stream.size();
  stream += clocked;
  const auto seen = Scan(stream);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].dataSet && seen[1].dataSet);
  EXPECT_EQ(seen[0].found, 0x1F) << "the device ID";
  EXPECT_EQ(seen[0].address, (Bytes{0x08, 0x02, 0x00}));
  EXPECT_EQ(seen[0].data, block);
  EXPECT_EQ(seen[1].offset, second);
  EXPECT_EQ(seen[1].length, clocked.size());
  EXPECT_EQ(seen[1].address, (Bytes{0x03, 0x01, 0x10}));
  EXPECT_EQ(seen[1].data, (Bytes{64, 100, 7, 1}));
}

// Random streams, made of good messages, damaged and cut ones and noise: the
// stretches tile the stream, every data set has a right checksum, and nothing
// crashes (the sanitizer build runs this too).
TEST(SyxStream, RandomStreamsAreTiledWithoutACrash) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    Bytes stream;
    const int pieces = int(random() % 40);
    for (int p = 0; p < pieces; ++p) {
      Bytes data(1 + random() % 300);
      for (uint8_t& b : data) b = uint8_t(random() % 128);
      Bytes m =
          Dt1Message(uint8_t(random() % 0x80), random() % 0x4000, data, uint8_t(random() % 128));
      switch (random() % 5) {
        case 0:
          m.resize(random() % m.size());
          break;  // cut anywhere
        case 1:
          m[random() % m.size()] = uint8_t(random());
          break;  // a byte damaged
        case 2:
          m.assign(random() % 20, 0);
          for (uint8_t& b : m) b = uint8_t(random());
          break;
        default:
          break;
      }
      stream += m;
    }
    size_t next = 0;
    for (const Stretch& s : Scan(stream)) {
      ASSERT_EQ(s.offset, next) << "round " << round;
      ASSERT_GT(s.length, 0u) << "round " << round;
      next = s.offset + s.length;
      if (!s.dataSet) continue;
      // The message as the module reads it: without real-time bytes.
      Bytes m;
      for (size_t i = s.offset; i < next; ++i)
        if (stream[i] < 0xF8) m.push_back(stream[i]);
      ASSERT_GE(m.size(), 11u) << "round " << round << " at " << s.offset;
      EXPECT_EQ(m.front(), 0xF0);
      EXPECT_EQ(m.back(), 0xF7);
      EXPECT_EQ(Bytes(m.begin() + 5, m.begin() + 8), s.address);
      EXPECT_EQ(Bytes(m.begin() + 8, m.end() - 2), s.data);
      unsigned sum = 0;
      for (size_t i = 5; i + 1 < m.size(); ++i) sum += m[i];
      EXPECT_EQ(sum % 128, 0u) << "round " << round << " at " << s.offset;
    }
    EXPECT_EQ(next, stream.size()) << "round " << round;
  }
}

}  // namespace

// A data set is found and checked eight bytes at a time: at every alignment
// in the file, for lengths on either side of a word and of the sum's 256-byte
// turns, with every data byte 7Fh (the largest sums) or varied, it is taken
// whole, its checksum judged right or wrong exactly, a clock byte inside it
// left out, and one cut off by the file's end reported as cut off.
TEST(SyxStream, EveryLengthAndAlignmentIsCutAndCheckedAlike) {
  const size_t lengths[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   15,  16,  17,  24,
                            247, 248, 249, 250, 255, 256, 257, 263, 264, 505, 512, 2049};
  enum Variant { kGood, kBadSum, kClockInside, kCutByEnd };
  for (size_t count : lengths)
    for (bool allHigh : {true, false})
      for (size_t lead = 0; lead < 8; ++lead)
        for (Variant v : {kGood, kBadSum, kClockInside, kCutByEnd}) {
          Bytes data(count);
          for (size_t i = 0; i < count; ++i)
            data[i] = allHigh ? 0x7F : uint8_t((i * 37 + count) % 128);
          const Bytes good = Dt1Message(0x08, 0x100, data);
          Bytes m = good;
          if (v == kBadSum) m[m.size() - 2] ^= 0x40;
          if (v == kClockInside) m.insert(m.begin() + 5 + long(count % 7), 0xF8);
          if (v == kCutByEnd) m.pop_back();
          Bytes stream(lead, 0x01);  // stray data bytes ahead of it
          stream += m;
          const auto seen = Scan(stream);
          const std::string where =
              "data bytes " + std::to_string(count) + (allHigh ? " of 7Fh" : " varied") + ", " +
              std::to_string(lead) + " bytes ahead, variant " + std::to_string(int(v));
          ASSERT_EQ(seen.size(), lead ? 2u : 1u) << where;
          if (lead) {
            EXPECT_EQ(seen[0].fault, SyxFault::StrayBytes) << where;
          }
          const Stretch& s = seen.back();
          EXPECT_EQ(s.offset, lead) << where;
          EXPECT_EQ(s.length, m.size()) << where;
          switch (v) {
            case kGood:
            case kClockInside:
              ASSERT_TRUE(s.dataSet) << where;
              EXPECT_EQ(s.data, data) << where;
              break;
            case kBadSum:
              ASSERT_FALSE(s.dataSet) << where;
              EXPECT_EQ(s.fault, SyxFault::Checksum) << where;
              EXPECT_EQ(s.found, m[m.size() - 2]) << where;
              EXPECT_EQ(s.expected, good[good.size() - 2]) << where;
              break;
            case kCutByEnd:
              ASSERT_FALSE(s.dataSet) << where;
              EXPECT_EQ(s.fault, SyxFault::Truncated) << where;
              break;
          }
        }
}

// The simulated MT-32 behind the card: its memory, its answers, its state file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

// Builds a request for size bytes from offset in an area. MIDI data bytes carry seven bits, so the
// offset is split over two bytes and the size over three: offset 256 becomes 02 00, size 246
// becomes 00 01 76. The offset must stay below 16384 (128 x 128), or its high byte would no longer
// be a data byte.
Bytes Rq1(uint8_t area, unsigned offset, unsigned size) {
  Bytes m = {0xF0,
             0x41,
             0x10,
             0x16,
             0x11,
             area,
             static_cast<uint8_t>(offset >> 7),
             static_cast<uint8_t>(offset & 0x7F),
             static_cast<uint8_t>(size >> 14),
             static_cast<uint8_t>((size >> 7) & 0x7F),
             static_cast<uint8_t>(size & 0x7F)};
  // The sum covers the six bytes from the area to the end of the size; the header before them is
  // left out.
  m.push_back(pc::RolandChecksum(&m[5], 6));
  m.push_back(0xF7);
  return m;
}

TEST(SimModule, StoresGoodDataSetsAndIgnoresOthers) {
  struct Case {
    const char* name;
    const char* message;
    uint8_t expected;  // system area byte 22 afterwards (0 = untouched)
  };
  // The address and data add up to 66h, so 1Ah is the right checksum (80h - 66h). The header does
  // not count in it, so the last three rows still carry a right sum and can be refused only for
  // their device, model or maker byte.
  const Case cases[] = {
      {"good", "F0 41 10 16 12 10 00 16 40 1A F7", 0x40},
      {"bad checksum", "F0 41 10 16 12 10 00 16 40 1B F7", 0},
      {"another device", "F0 41 11 16 12 10 00 16 40 1A F7", 0},
      {"another model", "F0 41 10 15 12 10 00 16 40 1A F7", 0},
      {"not Roland", "F0 43 10 16 12 10 00 16 40 1A F7", 0},
  };
  for (const Case& c : cases) {
    pc::SimModule sim;
    EXPECT_TRUE(sim.Receive(Hex(c.message)).empty()) << c.name;
    // A start value that no row expects, so Read has to store something for the check to pass.
    uint8_t value = 0xEE;
    ASSERT_TRUE(sim.Read(0x10, 22, value));
    EXPECT_EQ(value, c.expected) << c.name;
  }
}

TEST(SimModule, AWriteTo7FResetsToTheStateItStartedWith) {
  pc::SimModule sim;
  sim.Write(0x05, 3, 0x21);
  // Has to come after the 21h and before the 11h: what the memory holds at this moment is what the
  // reset below brings back.
  sim.KeepAsResetState();
  sim.Receive(Hex("F0 41 10 16 12 05 00 03 11 67 F7"));
  uint8_t value = 0;
  sim.Read(0x05, 3, value);
  EXPECT_EQ(value, 0x11);
  sim.Receive(Hex("F0 41 10 16 12 7F 00 00 00 01 F7"));
  sim.Read(0x05, 3, value);
  EXPECT_EQ(value, 0x21);
  EXPECT_EQ(sim.resets(), 1u);
}

TEST(SimModule, AnswersRequestsWithADataSetPer256BytesAndNothingWhereItHasNoMemory) {
  struct Case {
    const char* name;
    uint8_t area;
    unsigned offset, size;
    std::vector<size_t> dataBytes;  // of each reply message
    // The address each reply carries, counted on from the request: the second part of the patch
    // memory row starts at 256.
    std::vector<unsigned> offsets;
  };
  // A timbre has 246 bytes but starts at every 256th offset, so offsets 246 to 255 of each are a
  // hole. A reply stops at the hole, and a request that starts in it, as at 250, gets none.
  const Case cases[] = {
      {"one timbre", 0x08, 256, 246, {246}, {256}},
      {"past a timbre's end: up to it", 0x08, 0, 300, {246}, {0}},
      {"the hole between timbres", 0x08, 250, 4, {}, {}},
      {"patch memory in two", 0x05, 0, 300, {256, 44}, {0, 256}},
      {"system area, asked for more", 0x10, 0, 100, {23}, {0}},
      {"an area it does not have", 0x20, 0, 10, {}, {}},
  };
  for (const Case& c : cases) {
    pc::SimModule sim;
    const auto replies = sim.Receive(Rq1(c.area, c.offset, c.size));
    ASSERT_EQ(replies.size(), c.dataBytes.size()) << c.name;
    for (size_t i = 0; i < replies.size(); ++i) {
      const Bytes& r = replies[i];
      // Ten bytes surround the data: eight up to the end of the address, then the checksum and F7.
      EXPECT_EQ(r.size(), c.dataBytes[i] + 10) << c.name;
      EXPECT_EQ(unsigned(r[6]) * 128 + r[7], c.offsets[i]) << c.name;
      // Less the five header bytes, the checksum and F7, the sum runs over the address and the
      // data.
      EXPECT_EQ(pc::RolandChecksum(&r[5], r.size() - 7), r[r.size() - 2]) << c.name;
      EXPECT_EQ(r.back(), 0xF7) << c.name;
    }
  }
}

TEST(SimModule, FaultsShapeItsReplies) {
  struct Case {
    pc::SimFault fault;
    const char* start;  // the first bytes of the reply; nullptr = no reply
    size_t size;
    bool endsWithF7;
  };
  // A sound reply to this request would be 246 + 10 = 256 bytes long. Wrong keeps that length and
  // changes the maker byte, while Truncate and Long change the length.
  const Case cases[] = {
      {pc::SimFault::NoReply, nullptr, 0, false},
      {pc::SimFault::Reject, "F0 41 10 16 4F F7", 6, true},
      {pc::SimFault::Wrong, "F0 43 10 16 12 08", 256, true},
      {pc::SimFault::Truncate, "F0 41 10 16 12 08", 128, false},
      {pc::SimFault::Long, "F0 41 10 16 12 08", 300, true},
  };
  for (const Case& c : cases) {
    pc::SimModule sim(c.fault);
    const auto replies = sim.Receive(Rq1(0x08, 0, 246));
    if (!c.start) {
      EXPECT_TRUE(replies.empty());
      continue;
    }
    // Stops the test here if there is no reply, as the lines below index the first one.
    ASSERT_EQ(replies.size(), 1u) << c.start;
    const Bytes start = Hex(c.start);
    EXPECT_EQ(Bytes(replies[0].begin(), replies[0].begin() + start.size()), start);
    EXPECT_EQ(replies[0].size(), c.size) << c.start;
    EXPECT_EQ(replies[0].back() == 0xF7, c.endsWithF7) << c.start;
  }
}

TEST(SimModule, ItsStateFileHoldsEveryByteAndBadLinesAreRefused) {
  const auto dir = tktest::RunDir();
  const std::string path = (dir / "state.txt").string();
  pc::SimModule sim;
  // The remainder by 127 keeps each value within 00 to 7E and, unlike one by 128, gives
  // neighbouring timbres different bytes. Offset F0h is 240, and 240 % 127 = 113 = 71h, the first
  // byte of the line looked for below.
  for (unsigned i = 0; i < 64 * 256; ++i)
    sim.Write(0x08, static_cast<uint16_t>(i), static_cast<uint8_t>(i % 127));
  sim.Write(0x10, 22, 0x64);
  std::string error;
  ASSERT_TRUE(sim.SaveState(path, error)) << error;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\n10 0010: 00 00 00 00 00 00 64\n"), std::string::npos)
      << "23 bytes: a short last line";
  EXPECT_NE(text.find("\n08 00F0: 71 72 73 74 75 76\n"), std::string::npos)
      << "a timbre's 246 bytes";
  pc::SimModule loaded;
  ASSERT_TRUE(loaded.LoadState(path, error)) << error;
  for (unsigned i = 0; i < 64 * 256; ++i) {
    // The start values differ, so a Read that said yes without storing would show up as a
    // mismatch. Holes, where Read says no, are passed over.
    uint8_t a = 0, b = 1;
    if (sim.Read(0x08, static_cast<uint16_t>(i), a) &&
        loaded.Read(0x08, static_cast<uint16_t>(i), b) && a != b)
      FAIL() << "timbre memory byte " << i;
  }

  struct Bad {
    const char* line;
    const char* why;
  };
  // The rows at 08 00F6 and 10 0010 are one byte too far: F6h is 246, just past a timbre's end,
  // and eight bytes from 16 on reach 23, while the system area ends at 22.
  for (const Bad& bad :
       {Bad{"10 0000 00", "expected 'AA OOOO:'"}, Bad{"10 00G0: 00", "bad area or offset"},
        Bad{"10 0000: 80", "bad byte '80' (00..7F)"},
        Bad{"08 00F6: 00", "the module has no byte at this address"},
        Bad{"20 0000: 00", "the module has no byte at this address"},
        Bad{"10 0010: 00 00 00 00 00 00 00 00", "the module has no byte at this address"}}) {
    std::ofstream(path) << "# a comment\n03 0000: 01 02\n" << bad.line << "\n";
    pc::SimModule target;
    EXPECT_FALSE(target.LoadState(path, error)) << bad.line;
    EXPECT_EQ(error, path + " line 3: " + bad.why) << bad.line;
    uint8_t value = 9;
    target.Read(0x03, 0, value);
    EXPECT_EQ(value, 0) << "nothing of a refused file is taken";
  }
}

TEST(SimModule, ThePcsOptionsLoadAndWriteItsMemory) {
  const auto dir = tktest::RunDir();
  const std::string init = (dir / "init.txt").string(), state = (dir / "state.txt").string();
  std::ofstream(init) << "08 0100: 41 42 43\n";
  uint8_t error = 9, first = 0;
  miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        exclusiveState.ExclusiveArea = 0x08;
        RequestRq1(256, 246);
        error = exclusiveState.TransferError;
        first = modelState.ReplyBuffer[9];
        exclusiveState.ExclusiveArea = 0x10;
        SendDt1Byte(22, 0x33);
        // Gives the data set time to cross the wire before the run ends: its 11 bytes at 320 µs
        // each take 3.52 ms.
        pc::Delay(10);
      },
      {"--module", "sim", "--module-init", init, "--module-state", state});
  EXPECT_EQ(error, 0);
  EXPECT_EQ(first, 0x41) << "the reply carries the loaded bytes";
  // The state file is looked at only after the run has ended. It must hold both the loaded bytes
  // and the 33h sent during the run, at offset 22, the last of its line.
  std::ifstream in(state);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\n08 0100: 41 42 43 00"), std::string::npos);
  EXPECT_NE(text.find("\n10 0010: 00 00 00 00 00 00 33\n"), std::string::npos);

  std::ofstream(init) << "99 0000: 00\n";
  EXPECT_EQ(pc::Run({"--headless", "--module", "sim", "--module-init", init}, [] {}), 2)
      << "a bad file is refused";
}

// The module as a program of its own refuses the files it cannot use before
// it opens any MIDI port.
TEST(Mt32SimProgram, RefusesFilesItCannotUseWithCode2) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Each message is only the part of the error output that must appear. /dev/zero can be opened
  // and never ends, so it has to be refused for not being a regular file.
  const Case cases[] = {
      {"--module-init .", "cannot read the module state from .: Is a directory"},
      {"--module-init /dev/zero", "cannot read the module state from /dev/zero: is not a regular"},
      {"--module-state .", "cannot write the module state to .: Is a directory"},
      {"--module-state /nowhere/state.txt", "cannot write the module state to /nowhere/state.txt"},
      {"--bogus", "unknown option '--bogus'"},
  };
  const auto dir = tktest::RunDir();
  const std::string err = (dir / "err.txt").string();
  for (const Case& c : cases) {
    // The shell's redirection empties the error file on each pass, so the text read below belongs
    // to this case alone.
    const std::string command =
        std::string(TIMBRIST_BINARY_DIR) + "/mt32sim " + c.args + " 2>" + err;
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.args;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.args << ": " << text;
  }
  // The checks in the loop are EXPECTs, which do not leave the test, so the directory is removed
  // after a failed case too.
  std::filesystem::remove_all(dir);
}

}  // namespace

// The exclusive and channel messages as the card sent them, and the request
// with its reports against the simulated module.
#include "midi/exclusive.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/addresses.h"
#include "screen/message_line.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

// Options that connect a run to the simulated module. The fault test copies them and appends its
// own, so the shared list stays as it is.
const std::vector<std::string> kSim = {"--module", "sim"};

// The sum is what is missing to the next multiple of 128, and 0 rather than 128 when nothing is
// missing. For example 0x03 + 0x08 + 0x50 = 91, and 128 - 91 = 37 = 0x25.
TEST(Exclusive, ChecksumBringsTheTotalToAMultipleOf128) {
  struct Case {
    unsigned total;
    uint8_t sum;
  };
  for (const Case& c :
       {Case{0, 0}, Case{128, 0}, Case{256, 0}, Case{1, 127}, Case{127, 1}, Case{0x7F + 1, 0},
        Case{0x10 + 0x16 + 0x5A, 0}, Case{0x03 + 0x08 + 0x50, 0x25}})
    EXPECT_EQ(RolandChecksumOf(c.total), c.sum) << "total " << c.total;
}

// The tests' own messages against the module manual's examples, a block of
// 246 bytes (0..127, 0..117 to 04 01 76) worked out by hand.
TEST(Exclusive, TheTestsMessagesMatchKnownOnes) {
  // Data bytes must stay below 128 in a MIDI exclusive message, hence the wrap at 128.
  Bytes timbre;
  for (int i = 0; i < 246; ++i) timbre.push_back(static_cast<uint8_t>(i % 128));
  // Offset 246 goes out in 7-bit halves: 246 = 1 * 128 + 118, so 01 76.
  const Bytes block = miditest::Dt1Message(0x04, 246, timbre);
  EXPECT_EQ(HexText(miditest::Dt1Message(0x7F, 0, {0})), "F0 41 10 16 12 7F 00 00 00 01 F7");
  EXPECT_EQ(HexText(miditest::Dt1Message(0x03, 8, {80})), "F0 41 10 16 12 03 00 08 50 25 F7");
  // The device ID is not part of the checksum: 0x10 + 0x16 + 0x40 = 102 and 128 - 102 = 26 = 1A,
  // whatever the third byte is.
  EXPECT_EQ(HexText(miditest::Dt1Message(0x10, 22, {0x40}, 0x11)),
            "F0 41 11 16 12 10 00 16 40 1A F7");
  // In a request the size is summed along with the address: 08 + 01 + 76 is 127, which leaves 01.
  EXPECT_EQ(HexText(miditest::Rq1Message(0x08, 0, 246)), "F0 41 10 16 11 08 00 00 00 01 76 01 F7");
  EXPECT_EQ(HexText(miditest::Rq1Message(0x08, 256, 246)),
            "F0 41 10 16 11 08 02 00 00 01 76 7F F7");
  // 5 header bytes, 3 of address, 246 of data, the checksum and F7 make 256.
  ASSERT_EQ(block.size(), 256u);
  EXPECT_EQ(HexText(Bytes(block.begin(), block.begin() + 8)), "F0 41 10 16 12 04 01 76");
  // The address adds up to 123 and the data to 8128 + 6903, in all 15154. That is 50 above a
  // multiple of 128, and 128 - 50 = 78 = 4E.
  EXPECT_EQ(HexText(Bytes(block.end() - 2, block.end())), "4E F7");
}

// Every message the program builds, byte for byte as the card sent it.
TEST(Exclusive, MessagesGoOutByteForByte) {
  Bytes quarters;  // the edited timbre's bytes
  for (int i = 0; i < 246; ++i) quarters.push_back(static_cast<uint8_t>(i % 4));
  struct Case {
    const char* name;
    std::function<void()> send;
    // Empty means that the card must send nothing at all.
    std::string expected;  // the messages the card sent, one per line
  };
  const Case cases[] = {
      {"module reset", [] { ResetTarget(); }, "F0 41 10 16 12 7F 00 00 00 01 F7"},
      {"one byte to 7F 00 00",
       [] {
         // ExclusiveArea supplies the first address byte; the call itself gives only the offset
         // within the area and the value.
         exclusiveState.ExclusiveArea = 0x7F;
         SendDt1Byte(0, 0);
       },
       "F0 41 10 16 12 7F 00 00 00 01 F7"},
      {"part 1 output level 80",
       [] {
         exclusiveState.ExclusiveArea = 0x03;
         SendDt1Byte(8, 80);
       },
       "F0 41 10 16 12 03 00 08 50 25 F7"},
      {"offset 300 as 02 2C",
       [] {
         // 300 = 2 * 128 + 44, so the offset's two bytes are 02 2C. An offset split at 256 would
         // give 01 2C instead.
         exclusiveState.ExclusiveArea = 0x03;
         SendDt1Byte(300, 0);
       },
       "F0 41 10 16 12 03 02 2C 00 4F F7"},
      {"a total of 128 gives checksum 00",
       [] {
         exclusiveState.ExclusiveArea = 0x10;
         SendDt1Byte(0x16, 0x5A);
       },
       "F0 41 10 16 12 10 00 16 5A 00 F7"},
      {"another device ID",
       [] {
         // Same address and value as the case before, so only the third byte may differ; the
         // checksum stays 00.
         exclusiveState.DeviceId = 0x11;
         exclusiveState.ExclusiveArea = 0x10;
         SendDt1Byte(0x16, 0x5A);
       },
       "F0 41 11 16 12 10 00 16 5A 00 F7"},
      {"request slot 1",
       [] {
         exclusiveState.ExclusiveArea = 0x08;
         RequestRq1(0, 246);
       },
       "F0 41 10 16 11 08 00 00 00 01 76 01 F7"},
      {"request slot 2",
       [] {
         exclusiveState.ExclusiveArea = 0x08;
         RequestRq1(256, 246);
       },
       "F0 41 10 16 11 08 02 00 00 01 76 7F F7"},
      {"partial reserve block",
       [] {
         for (int i = 0; i < 9; ++i) modelState.SendBuffer[i] = static_cast<uint8_t>(i + 1);
         // The second argument is the index of the last byte, not a count: 8 sends the nine bytes
         // SendBuffer[0] to SendBuffer[8].
         SendDt1Block(MemoryAddress(ImageArea::SystemArea, 0, 4), 8);
       },
       "F0 41 10 16 12 10 00 04 01 02 03 04 05 06 07 08 09 3F F7"},
      {"program 100 byte 3 at the map's address",
       [] { SendDt1Byte(MemoryAddress(ImageArea::PatchMemory, 100, 3), 0x18); },
       "F0 41 10 16 12 05 06 23 18 3A F7"},
      {"program change", [] { SendProgramChange(5, 2); }, "C2 05"},
      {"no program change for a part switched off", [] { SendProgramChange(5, 16); }, ""},
      {"all notes off",
       [] {
         mpuState.CurrentChannel = 3;
         SendAllNotesOff();
       },
       "B3 7B 00"},
      {"no all notes off on channel OFF",
       [] {
         // 16 is one past the last MIDI channel (0..15) and stands for a part switched off.
         mpuState.CurrentChannel = 16;
         SendAllNotesOff();
       },
       ""},
      {"the edited timbre to part 2",
       [] {
         modelState.CurrentPart = 2;
         // The first 8 bytes are a header that must not go out as data: the 0x7F would show up in
         // the message. The data are bytes 8 to 253, which give the same 246 values as `quarters`.
         for (int i = 0; i < 256; ++i)
           modelState.CurrentTimbre[i] = static_cast<uint8_t>(i < 8 ? 0x7F : (i - 8) % 4);
         SendEditTimbre();
       },
       HexText(miditest::Dt1Message(0x04, 246, quarters))},
      {"a stored timbre auditioned on part 3",
       [] {
         // The stored slot has the same layout as the edited timbre, its data from byte 8 on. Part
         // 3 of the temporary area starts at 2 * 246 = 492.
         modelState.CurrentBank = 1;
         modelState.CurrentSlot = 5;
         for (int i = 0; i < 256; ++i)
           StoreSlot(1, 5)[i] = static_cast<uint8_t>(i < 8 ? 0x7F : (i - 8) % 4);
         SendStoredTimbre(MemoryAddress(ImageArea::TimbreTemporary, 3));
       },
       HexText(miditest::Dt1Message(0x04, 492, quarters))},
      {"no edited timbre for the rhythm part",
       [] {
         modelState.CurrentPart = 9;
         SendEditTimbre();
       },
       ""},
  };
  for (const Case& c : cases) {
    // Each case gets a run and a fresh program state of its own, so a device ID or area set by one
    // does not reach the next.
    auto run = miditest::RunPc(
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          c.send();
          pc::Delay(10);
        },
        kSim);
    std::string sent;
    // Messages are joined by line breaks, so an extra or a split message fails the comparison too.
    for (const Bytes& m : miditest::MidiOut(run)) sent += (sent.empty() ? "" : "\n") + HexText(m);
    EXPECT_EQ(sent, c.expected) << c.name;
  }
}

// The screen after a report of this text, to compare a run's screen with.
std::vector<uint8_t> ScreenWithMessage(const std::string& text) {
  // Drawn in a run of its own, without driver or module. With an empty text it gives the screen as
  // the graphics start leaves it, which is what an accepted request must show.
  return miditest::RunPc([&] {
           tktest::StartGraphics();
           if (!text.empty()) ShowMessage(text);
         })
      .pixels;
}

// Slot 2 of the module's timbre memory (08 02 00) filled with 0, 1, 2, ...
void FillSlotTwo(pc::SimModule& module) {
  // Slots lie 256 bytes apart, so slot 2 starts at offset 256, sent as 02 00. Only the 246 bytes
  // that the request asks for are filled.
  for (int i = 0; i < 246; ++i) module.Write(0x08, static_cast<uint16_t>(256 + i), i % 128);
}

TEST(Exclusive, RequestsAgainstTheModuleInEachFaultModeGiveTheirReport) {
  // The bytes that RequestRq1(256, 246) sends for area 0x08, here handed straight to a second
  // module to learn its reply.
  const Bytes request = Hex("F0 41 10 16 11 08 02 00 00 01 76 7F F7");
  struct Case {
    const char* fault;
    const char* report;  // "" = accepted
    // The reply buffer then holds the first `kept` bytes of the reply of a
    // module with this fault (0: what it holds does not matter).
    pc::SimFault replyOf;
    // 256 is a whole reply. The limit for a long one is a byte less than the buffer, because the
    // reply is stored from index 1.
    size_t kept;
  };
  const Case cases[] = {
      {"", "", pc::SimFault::None, 256},
      {"noreply", "NO RESPONSE FROM TARGET !", pc::SimFault::None, 0},
      {"reject", "REJECT or ERROR FROM TARGET !", pc::SimFault::None, 0},
      // another maker's message is not the reply
      {"wrong", "NO RESPONSE FROM TARGET !", pc::SimFault::None, 0},
      {"truncate", "WRONG RESPONSE FROM TARGET !", pc::SimFault::None, 0},
      // the first 270 bytes are kept
      {"long", "WRONG RESPONSE FROM TARGET !", pc::SimFault::Long, kReplyBufferBytes - 1},
  };
  // Without this check, a screen comparison that cannot tell two texts apart would let a wrong
  // report pass.
  ASSERT_NE(ScreenWithMessage("NO RESPONSE FROM TARGET !"),
            ScreenWithMessage("WRONG RESPONSE FROM TARGET !"))
      << "the screens tell the reports apart";
  for (const Case& c : cases) {
    std::vector<std::string> options = kSim;
    if (*c.fault) options.insert(options.end(), {"--module-fault", c.fault});
    // 9 is neither of the expected values 0 and 1, so a run that ends before the request is
    // noticed.
    uint8_t error = 9, afterReply = 0;
    Bytes reply, expectedReply;
    uint64_t took = 0;
    auto run = miditest::RunPc(
        [&] {
          miditest::FreshProgramState(true);
          miditest::StartDriver();
          FillSlotTwo(miditest::Sim());
          exclusiveState.ExclusiveArea = 0x08;
          // A known value in the field right behind the reply buffer; a long reply written too far
          // would change it.
          modelState.CurrentBank = 1;
          // Only the request is timed, on the machine's own clock; starting the driver and filling
          // the slot do not count.
          const uint64_t start = pc::Micros();
          RequestRq1(256, 246);
          took = pc::Micros() - start;
          error = exclusiveState.TransferError;
          reply.assign(modelState.ReplyBuffer + 1, modelState.ReplyBuffer + kReplyBufferBytes);
          afterReply = modelState.CurrentBank;  // the field behind the reply buffer
          // A second module with the same contents gives the expected reply. at(0) needs a module
          // that answers, so the cases whose reply is not compared use None here.
          pc::SimModule like(c.replyOf);
          FillSlotTwo(like);
          expectedReply = like.Receive(request).at(0);
        },
        options);
    EXPECT_EQ(error, *c.report ? 1 : 0) << c.fault;
    EXPECT_EQ(miditest::Beeped(run), *c.report != 0) << c.fault;
    EXPECT_EQ(afterReply, 1) << c.fault << ": nothing written past the reply buffer";
    if (*c.report) {
      // The time is in microseconds and covers the whole request, the wait for a reply as well as
      // the pause: at least 2 s, under 4 s.
      EXPECT_GE(took, 2'000'000u) << c.fault << ": the report's pause";
      EXPECT_LT(took, 4'000'000u) << c.fault << ": within the bounds";
    }
    if (c.kept > 0) {
      // A whole reply is all kept; a long one is cut at the buffer's end.
      if (c.replyOf == pc::SimFault::Long) {
        // The reply must really be longer than the buffer, or the case would not test the cut. The
        // check also keeps the iterators below within the expected reply.
        ASSERT_GT(expectedReply.size(), c.kept) << c.fault;
      } else {
        ASSERT_EQ(expectedReply.size(), c.kept) << c.fault;
      }
      EXPECT_EQ(Bytes(reply.begin(), reply.begin() + c.kept),
                Bytes(expectedReply.begin(), expectedReply.begin() + c.kept))
          << c.fault << ": the reply from ReplyBuffer[1], its first " << c.kept << " bytes";
    }
    // The whole screen is compared, so anything drawn besides the report fails as well.
    EXPECT_TRUE(run.pixels == ScreenWithMessage(c.report))
        << c.fault << ": the report shows \"" << c.report << "\"";
  }
}

}  // namespace

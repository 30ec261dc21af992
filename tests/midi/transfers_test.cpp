// The bulk transfers against the simulated module, in virtual time.
#include <gtest/gtest.h>

#include "midi/exclusive.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

// Runs the bulk transfers on a simulated PC and judges them by the messages on the wire, their
// times and the bytes left in the store or the module. Each test hands RunPc a lambda that renews
// the program state, starts the driver and then calls the transfer, an order the steps depend on.
// What has to outlive the run is copied into captured locals, while messages and times are read
// from the run record afterwards. FillSlot and FillModule give each end recognisable contents, and
// TiringLink stands in for a module that stops answering.
const std::vector<std::string> kSim = {"--module", "sim"};

// Fills slot `slot` of bank 2 with a timbre of its own, as a used slot.
void FillSlot(uint8_t slot) {
  // Every value stays below 100, so byte 9 is always under the empty mark 7Fh and the slot counts
  // as used: slot 1 gets 16 there. The pattern also covers the eight header bytes, the checksum
  // and the end byte, so a correct message on the wire shows that the send wrote those itself.
  TimbreSlot& s = StoreSlot(2, slot);
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>((slot * 7 + i) % 100);
}

// The header address of a DT1 (area, offset) and its data length.
struct Block {
  uint8_t area;
  unsigned offset;
  size_t data;
};
// Ten bytes are framing: F0, maker, unit, model, command and three address bytes in front,
// checksum and F7 behind. The address bytes carry 7 bits each, so 01 10 hex reads as 1 * 128 + 16
// = 144. The message must have at least ten bytes, or the unsigned length wraps.
Block BlockOf(const Bytes& m) {
  return {m[5], unsigned(m[6]) * 128 + m[7], m.size() - 10};
}

TEST(Transfers, SendSystemWithBank2EmptySendsTwelveBlocksAndTheProgramChanges) {
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        ResetTarget();  // as the menus put in the defaults
        ResetToDefaults();
        // Channels are stored from 0, so 0 to 15 are real ones and 16 means off.
        modelState.image.systemArea.midiChannel[2] = 16;  // part 3 switched off
        // Different programs for each part let the text below tell which part sent which change:
        // part 4 (p = 3) must show 09.
        for (int p = 0; p < 8; ++p) modelState.image.partProgram[p] = static_cast<uint8_t>(p * 3);
        SendSystem();
        pc::Delay(5);
      },
      kSim);
  auto out = miditest::MidiOut(run);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(HexText(out[0]), "F0 41 10 16 12 7F 00 00 00 01 F7") << "the reset of the defaults";
  // With the reset gone, out[0] is the first block and lines up with expected[0]. The times read
  // further down still include the reset, so their indices are one higher.
  out.erase(out.begin());
  // The sizes follow from the image: 9 parts of 16 bytes make 144, 64 rhythm keys of 4 bytes make
  // two blocks of 128, 128 programs of 8 bytes make eight blocks, and the system area is 23 bytes.
  // No area 08 block appears because the defaults leave every slot of bank 2 empty.
  const Block expected[] = {{0x03, 0, 144},   {0x03, 144, 128}, {0x03, 272, 128}, {0x05, 0, 128},
                            {0x05, 128, 128}, {0x05, 256, 128}, {0x05, 384, 128}, {0x05, 512, 128},
                            {0x05, 640, 128}, {0x05, 768, 128}, {0x05, 896, 128}, {0x10, 0, 23}};
  // This has to be fatal, since the loops below index out up to 11 without checking.
  ASSERT_EQ(out.size(), 12u + 7u);
  for (size_t i = 0; i < 12; ++i) {
    const Block b = BlockOf(out[i]);
    EXPECT_EQ(b.area, expected[i].area) << "block " << i;
    EXPECT_EQ(b.offset, expected[i].offset) << "block " << i;
    EXPECT_EQ(b.data, expected[i].data) << "block " << i;
  }
  std::string changes;
  for (size_t i = 12; i < out.size(); ++i)
    changes += (changes.empty() ? "" : " | ") + HexText(out[i]);
  // The defaults put parts 1..8 on channels 2..9 (01..08); part 3 is off.
  EXPECT_EQ(changes, "C1 00 | C2 03 | C4 09 | C5 0C | C6 0F | C7 12 | C8 15");
  const auto times = run.Times("midi-out");
  // Entry 0 is the reset and entries 1 to 12 are the blocks, so i = 12 measures the gap between
  // the last block and the first program change. Times are in milliseconds.
  for (size_t i = 2; i + 1 < times.size() && i <= 12; ++i)
    EXPECT_GE(times[i + 1] - times[i], 40) << "the pause after block " << i;
}

TEST(Transfers, SendSystemSendsTheUsedSlotsOfBank2) {
  uint8_t bank = 0;
  uint16_t slot = 0;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        ResetToDefaults();
        for (uint8_t s : {1, 5, 64}) FillSlot(s);
        FillSlot(1);
        // 41h in byte 9 marks the slot as used, so it is left out because of its bank and not
        // because it is empty.
        StoreSlot(1, 2)[9] = 0x41;  // bank 1 is never sent
        // Starting from bank 1 makes the later check for 2 prove that SendSystem itself switched
        // the bank.
        modelState.CurrentBank = 1;
        SendSystem();
        bank = modelState.CurrentBank;
        slot = modelState.CurrentSlot;
      },
      kSim);
  std::vector<unsigned> timbres;
  // A full slot message is 246 timbre bytes plus 10 of framing, and its address is (slot - 1) *
  // 256: slot 5 gives 1024.
  for (const Bytes& m : miditest::MidiOut(run))
    if (m.size() == 256 && m[5] == 0x08) timbres.push_back(BlockOf(m).offset);
  EXPECT_EQ(timbres, (std::vector<unsigned>{0, 4 * 256, 63 * 256}));
  EXPECT_EQ(bank, 2) << "bank 2 stays the current bank";
  EXPECT_EQ(slot, 64);
}

// 64 used slots: the time is the bytes' wire time plus the 76 pauses of 40 ms,
// and the module holds the image afterwards.
TEST(Transfers, SendSystemTakesItsWireTimeAndPausesAndTheModuleHoldsTheImage) {
  uint64_t took = 0;
  std::vector<std::string> mismatches;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        ResetTarget();  // as the menus put in the defaults
        ResetToDefaults();
        for (uint8_t s = 1; s <= 64; ++s) FillSlot(s);
        pc::Delay(400);  // the module's reset is over
        // Only SendSystem lies between the two clock readings; the delays before and after are not
        // counted.
        const uint64_t start = pc::Micros();
        SendSystem();
        took = pc::Micros() - start;
        pc::Delay(10);
        const pc::SimModule& sim = miditest::Sim();
        const SystemImage& image = modelState.image;
        // A failed read counts as a mismatch just like a wrong value. Differences are collected as
        // text and judged once the run is over.
        auto check = [&](uint8_t area, unsigned offset, uint8_t want, const char* what) {
          uint8_t got = 0xEE;
          if (!sim.Read(area, static_cast<uint16_t>(offset), got) || got != want)
            mismatches.push_back(std::string(what) + " at " + std::to_string(offset));
        };
        for (int i = 0; i < 144; ++i) check(0x03, i, image.partSetup[i / 16][i % 16], "part setup");
        for (int i = 0; i < 256; ++i)
          check(0x03, 144 + i, image.rhythmSetup[i / 4][i % 4], "rhythm");
        for (int i = 0; i < 1024; ++i) check(0x05, i, image.patchMemory[i / 8][i % 8], "patch");
        for (int i = 0; i < 23; ++i) check(0x10, i, image.systemArea[i], "system");
        // The module holds only the 246 timbre bytes, so the comparison starts at slot byte 8,
        // behind the message header, and stops before the checksum.
        for (int s = 1; s <= 64; ++s)
          for (int i = 0; i < 246; ++i)
            check(0x08, (s - 1) * 256 + i, StoreSlot(2, static_cast<uint8_t>(s))[8 + i], "timbre");
      },
      kSim);
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty vector.
  EXPECT_TRUE(mismatches.empty()) << mismatches.size()
                                  << " bytes differ, first: " << mismatches.front();
  auto out = miditest::MidiOut(run);
  out.erase(out.begin());  // the reset, sent before the clock started
  size_t bytes = 0, blocks = 0;
  for (const Bytes& m : out) {
    // Program changes add to the wire time but not to the pauses, which follow exclusive blocks
    // only.
    bytes += m.size();
    if (m[0] == 0xF0) ++blocks;
  }
  ASSERT_EQ(blocks, 12u + 64u);
  // A byte takes 320 microseconds at 31250 baud with ten bits per byte. The blocks are 1567 + 64 *
  // 256 = 17951 bytes, about 5744 ms, and the 76 pauses add 3040 ms.
  const double expected = bytes * 320.0 + blocks * 40000.0;
  std::printf("SendSystem: %.1f ms for %.1f ms of wire time and pauses\n", took / 1000.0,
              expected / 1000.0);
  EXPECT_NEAR(static_cast<double>(took), expected, expected * 0.02)
      << bytes << " bytes on the wire and " << blocks << " pauses";
}

TEST(Transfers, SendBankSendsTheUsedSlotsBackToBack) {
  uint16_t cursor = 0;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        for (uint8_t s : {2, 3, 4, 40}) FillSlot(s);
        modelState.CurrentBank = 2;
        // Slot 7 is not among the filled ones, so a cursor left on a sent slot would show.
        modelState.CurrentSlot = 7;
        SendBank();
        cursor = modelState.CurrentSlot;
        pc::Delay(5);
      },
      kSim);
  const auto out = miditest::MidiOut(run);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(BlockOf(out[0]).offset, 256u);
  EXPECT_EQ(BlockOf(out[3]).offset, 39u * 256u);
  const auto times = run.Times("midi-out");
  // 256 bytes take 81.92 ms, so a limit of 85 ms would be broken by even one 40 ms pause.
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_LE(times[i] - times[i - 1], 83 + 2)
        << "no pause between slots: one 256-byte message's wire time";
  EXPECT_EQ(cursor, 7) << "the librarian's cursor stays";
}

// The module with memory timbres that tell their slot: byte i of timbre s.
void FillModule(pc::SimModule& sim) {
  // Here s counts from 0, so slot 5 starts with the value 4. The remainder by 128 keeps each value
  // a legal 7-bit data byte.
  for (int s = 0; s < 64; ++s)
    for (int i = 0; i < 246; ++i)
      sim.Write(0x08, static_cast<uint16_t>(s * 256 + i), (s + i) % 128);
}

// Each slot holds its own reply, also when a message that is not the module's
// reply to that request arrives just before the receive.
TEST(Transfers, ReceiveBankFillsBank2WithTheModulesMessages) {
  // A second module with the same contents supplies the expected replies without touching the one
  // under test.
  pc::SimModule reference;
  FillModule(reference);
  auto replyFor = [&](int slot) {
    return reference.Receive(miditest::Rq1Message(0x08, (slot - 1) * 256, 246)).at(0);
  };
  // The checksum covers address and data only, so changing the unit or maker byte leaves a message
  // that is well formed but not the module's.
  Bytes otherUnit = replyFor(1);
  otherUnit[2] = 0x11;
  Bytes anotherMaker = replyFor(1);
  anotherMaker[1] = 0x43;
  struct Case {
    const char* name;
    Bytes before;  // arriving at the card's MIDI in as the receive begins
  };
  const Case cases[] = {
      {"nothing", {}},
      {"another model of the maker", Hex("F0 41 10 42 12 40 00 7F 00 41 F7")},
      {"another unit of the model", otherUnit},
      {"another maker", anotherMaker},
      {"the module, another address", replyFor(2)},
      {"a rejection from another model", Hex("F0 41 10 42 4F F7")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> wrong;
    // The odd starting values make sure that a zero afterwards was really written by the transfer.
    uint8_t area = 9, error = 9;
    auto run = miditest::RunPc(
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          FillModule(miditest::Sim());
          exclusiveState.ExclusiveArea = 0x03;
          if (!c.before.empty()) pc::TheMachine().card->MidiInput(c.before);
          ReceiveBank();
          area = exclusiveState.ExclusiveArea;
          error = exclusiveState.TransferError;
          // All 256 bytes are compared, header and checksum included, because the slot keeps the
          // whole message. The break limits the list to one entry per slot.
          for (int s = 1; s <= 64; ++s) {
            const Bytes reply = replyFor(s);
            const TimbreSlot& slot = StoreSlot(2, static_cast<uint8_t>(s));
            for (int i = 0; i < 256; ++i)
              if (slot[i] != reply[i]) {
                wrong.push_back("slot " + std::to_string(s) + " byte " + std::to_string(i));
                break;
              }
          }
        },
        kSim);
    EXPECT_EQ(error, 0) << c.name;
    EXPECT_EQ(area, 0) << c.name;
    EXPECT_TRUE(wrong.empty()) << c.name << ": " << wrong.front();
    EXPECT_FALSE(miditest::Beeped(run)) << c.name;
  }
}

// A module that answers the first `answered` requests and then falls silent.
class TiringLink final : public pc::MidiLink {
 public:
  explicit TiringLink(int answered) : answered_(answered), sim_(pc::SimModule(), "") {
    FillModule(sim_.module());
  }
  bool Send(const pc::MidiMessage& m, uint64_t now) override {
    // Byte 4 is the command, and 11h is a request. The counter drops only for requests, as the &&
    // skips it for other messages. With answered = 4, requests one to four see 4, 3, 2, 1 and
    // pass; the fifth sees 0 and is swallowed, yet reported as sent.
    if (m.size() > 4 && m[4] == 0x11 && answered_-- <= 0) return true;
    return sim_.Send(m, now);
  }
  void Receive(uint64_t now, std::vector<pc::MidiMessage>& into) override {
    sim_.Receive(now, into);
  }
  uint64_t NextArrival() const override { return sim_.NextArrival(); }

 private:
  int answered_;
  pc::SimLink sim_;
};

TEST(Transfers, ReceiveBankStopsAtTheFailingSlot) {
  std::vector<int> changed;
  uint8_t area = 9, error = 0;
  auto run = miditest::RunPc([&] {
    miditest::FreshProgramState();
    // No kSim is passed to this run; the card made here carries the module instead.
    pc::TheMachine().card = std::make_unique<pc::Mpu401Card>(std::make_unique<TiringLink>(4));
    miditest::StartDriver();
    exclusiveState.ExclusiveArea = 0x08;
    ReceiveBank();
    area = exclusiveState.ExclusiveArea;
    error = exclusiveState.TransferError;
    // A received slot starts with F0h and an untouched one with the fill 7Fh, so byte 0 is enough
    // to tell them apart.
    for (int s = 1; s <= 64; ++s)
      if (StoreSlot(2, static_cast<uint8_t>(s))[0] != 0x7F) changed.push_back(s);
  });
  EXPECT_EQ(changed, (std::vector<int>{1, 2, 3, 4}))
      << "slots already received keep their new contents";
  EXPECT_EQ(error, 1);
  EXPECT_EQ(area, 0);
  size_t requests = 0;
  for (const Bytes& m : miditest::MidiOut(run)) requests += m[4] == 0x11;
  // Four answered requests and the one that failed make five.
  EXPECT_EQ(requests, 5u) << "nothing is retried, nothing asked after the failure";
  EXPECT_TRUE(miditest::Beeped(run));
}

TEST(Transfers, ReceiveBankInDemoModeEndsAtOnceWithoutAMessage) {
  uint8_t error = 0;
  int changed = 0;
  // This run names no module and fits no card. The transfer must then report error 1 without a
  // beep, unlike a module that falls silent halfway.
  auto run = miditest::RunPc([&] {
    miditest::FreshProgramState();
    MpuInstall();
    MpuDetect();
    ReceiveBank();
    error = exclusiveState.TransferError;
    for (int s = 1; s <= 64; ++s) changed += StoreSlot(2, static_cast<uint8_t>(s))[0] != 0x7F;
  });
  EXPECT_EQ(error, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(miditest::Beeped(run));
}

}  // namespace

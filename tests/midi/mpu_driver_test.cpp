// The MPU-401 driver against the stand-in card.
#include "midi/mpu_driver.h"

#include <gtest/gtest.h>

#include "monitor/input_monitor.h"
#include "platform/dos/keys.h"
#include "platform/pc.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

// Passed by the tests that need the simulated module behind the card; the tests that plug a card
// or link of their own into the running PC leave it out.
const std::vector<std::string> kSim = {"--module", "sim"};

TEST(MpuDriver, DetectsTheCardAndPutsItIntoChannelThruMode) {
  // Each result starts at the opposite of what is expected, so a program that stops before filling
  // them in fails the test.
  uint8_t present = 0, fullThru = 1;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        present = mpuState.MpuPresent;
        fullThru = mpuState.FullThruOn;
      },
      kSim);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(fullThru, 0);
  // The four bytes 33 88 81 90 come from MpuChannelThruMode and the last three from StartDriver's
  // own calls, which leaves the two FF to MpuInstall and MpuDetect.
  EXPECT_EQ(miditest::Commands(run), "FF FF 33 88 81 90 8B 97 87");
}

TEST(MpuDriver, F5AndF6SendTheirCommandsAndTheCardEchoesOnlyInFullThru) {
  struct Mode {
    const char* name;
    void (*select)();
    const char* commands;
    uint8_t fullThru;
    const char* echoed;  // what reaches MIDI out for an incoming note
  };
  const Mode modes[] = {
      {"F6 full thru", &MpuFullThruMode, "89 82 91", 1, "90 3C 64"},
      {"F5 channel thru", &MpuChannelThruMode, "33 88 81 90", 0, ""},
  };
  for (const Mode& mode : modes) {
    uint8_t fullThru = 9;
    std::string echoed;
    auto run = miditest::RunPc(
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          // StartDriver ends in channel thru, so full thru is set first; otherwise the F5 row
          // would pass without MpuChannelThruMode changing anything.
          MpuFullThruMode();
          mode.select();
          fullThru = mpuState.FullThruOn;
          pc::TheMachine().card->MidiInput(Hex("90 3C 64"));
          pc::Delay(20);
        },
        kSim);
    const std::string commands = miditest::Commands(run);
    // The log also holds the commands of the bring-up, so the comparison takes just the tail, as
    // long as the row's expected text.
    EXPECT_EQ(commands.substr(commands.size() - std::string(mode.commands).size()), mode.commands)
        << mode.name;
    EXPECT_EQ(fullThru, mode.fullThru) << mode.name;
    const auto out = miditest::MidiOut(run);
    EXPECT_EQ(out.empty() ? "" : HexText(out.back()), mode.echoed) << mode.name;
  }
}

TEST(MpuDriver, ThruForwardResendsOnTheSelectedPartsChannelInChannelThruOnly) {
  struct Case {
    uint8_t fullThru, channel;
    const char* sent;
  };
  // With channel 5 the status 93 becomes 95: the message kind is kept and the channel replaced.
  // Channel 16 lies past the sixteen MIDI channels 0 to 15 and sends nothing, and in full thru the
  // driver sends nothing either.
  const Case cases[] = {{0, 5, "95 3C 64"}, {0, 16, ""}, {1, 5, ""}};
  for (const Case& c : cases) {
    uint8_t inputChannel = 0;
    auto run = miditest::RunPc(
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          mpuState.FullThruOn = c.fullThru;
          mpuState.CurrentChannel = c.channel;
          // The state is staged as if the monitor had taken 93 and 3C from the input and the
          // closing byte 64 had just been read; no MIDI input is played here.
          monitorState.RunningStatus = 0x93;
          monitorState.InputChannel = 3;
          monitorState.InputData1 = 0x3C;
          mpuState.LastMidiByte = 0x64;
          MpuThruForward();
          pc::Delay(5);
          inputChannel = monitorState.InputChannel;
        },
        kSim);
    const auto out = miditest::MidiOut(run);
    EXPECT_EQ(out.empty() ? "" : HexText(out.back()), c.sent)
        << "full thru " << int(c.fullThru) << " channel " << int(c.channel);
    // InputChannel follows the selected part when the message was sent on, and keeps the incoming
    // channel 3 when it was not.
    EXPECT_EQ(inputChannel, *c.sent ? c.channel : 3);
  }
}

TEST(MpuDriver, TheFirstByteLandsInRing1AndTheRingWraps) {
  uint8_t headAfterFirst = 0, firstCell = 0, headAfter256 = 1, cell0 = 0;
  Bytes read;
  bool readyAfterOverrun = true;
  miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        // Drain the acknowledges.
        while (MpuDataReady()) MpuReadByte();
        // Head and tail both at 0 mean an empty ring. The head moves on before a byte is stored,
        // which is why the first byte is looked for in cell 1 and not in cell 0.
        mpuState.RingHead = mpuState.RingTail = 0;
        // A 254-byte SysEx arrives as the card's mark and 255 bytes: 256 in all.
        Bytes sysex = {0xF0};
        // F0, 253 data bytes and F7 make 255 bytes; with the card's mark FF ahead of them the ring
        // takes 256, exactly one turn.
        for (int i = 0; i < 253; ++i) sysex.push_back(static_cast<uint8_t>(i % 100));
        sysex.push_back(0xF7);
        pc::TheMachine().card->MidiInput(sysex);
        while (mpuState.RingHead == 0) pc::PollPause();
        headAfterFirst = mpuState.RingHead;
        firstCell = mpuState.ReceiveRing[1];
        // The reading starts while the message is still coming in, so the unread bytes never add
        // up to a full turn, which would look like an empty ring.
        while (read.size() < 256) {
          MpuReadByte();
          read.push_back(mpuState.LastMidiByte);
        }
        // The head is a single byte: 256 steps from 0 bring it back to 0, and the last byte, F7,
        // lies in cell 0.
        headAfter256 = mpuState.RingHead;
        cell0 = mpuState.ReceiveRing[0];
        // 256 bytes left unread: the ring reads as empty, those bytes are lost.
        pc::TheMachine().card->MidiInput(sysex);
        // At MIDI's 320 µs a byte the message lasts about 82 ms, so the head has made its full
        // turn and equals the tail again when readiness is asked.
        pc::Delay(200);
        readyAfterOverrun = MpuDataReady();
      },
      kSim);
  EXPECT_EQ(headAfterFirst, 1);
  EXPECT_EQ(firstCell, 0xFF) << "the card's mark first";
  ASSERT_EQ(read.size(), 256u);
  EXPECT_EQ(read[1], 0xF0);
  EXPECT_EQ(headAfter256, 0) << "after 255 more it wraps to ring[0]";
  EXPECT_EQ(cell0, 0xF7);
  EXPECT_FALSE(readyAfterOverrun);
}

TEST(MpuDriver, ALargest256ByteMessageUsesTheWholeStackAndGoesFirstByteFirst) {
  Bytes message = {0xF0, 0x41, 0x10, 0x16, 0x12, 0x04, 0x00, 0x00};
  // Eight bytes ahead of the data, 246 data bytes and two closing bytes make 256, which fills the
  // send stack to its last cell.
  for (int i = 0; i < 246; ++i) message.push_back(static_cast<uint8_t>(i % 128));
  message.push_back(0x00);
  message.push_back(0xF7);
  int16_t topFull = 0, topAfter = 0;
  uint8_t cell255 = 0;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        mpuState.StackTop = kMpuStackEmpty;
        // The stack gives back the last byte pushed first, so the message is pushed from its end;
        // F0 goes in last, lands in cell 255 and is sent first.
        for (auto it = message.rbegin(); it != message.rend(); ++it) MpuPushByte(*it);
        MpuPushByte(0x55);  // a 257th byte finds no room
        topFull = mpuState.StackTop;
        cell255 = mpuState.SendStack[255];
        MpuSendStacked(kMpuSendSystem);
        topAfter = mpuState.StackTop;
        pc::Delay(10);
      },
      kSim);
  EXPECT_EQ(topFull, 255);
  EXPECT_EQ(cell255, 0xF0);
  EXPECT_EQ(topAfter, -1);
  const auto out = miditest::MidiOut(run);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), message);
}

// A spy in the card's slot that answers like an empty slot and counts every access.
class EmptySlotSpy final : public pc::Device {
 public:
  bool Claims(uint16_t port) const override { return port == 0x330 || port == 0x331; }
  // FF on the status port sets its busy bit too, so the detection never finds a moment to write
  // its command.
  uint8_t In(uint16_t) override { return ++ins, 0xFF; }
  void Out(uint16_t, uint8_t) override { ++outs; }
  void Advance(uint64_t) override {}
  int ins = 0, outs = 0;
};

TEST(MpuDriver, DemoModeTouchesNoPortAfterDetection) {
  uint8_t present = 1, transferError = 0;
  int ins = -1, outs = -1, detectOuts = -1;
  auto run = miditest::RunPc([&] {
    miditest::FreshProgramState();
    auto spy = std::make_unique<EmptySlotSpy>();
    // The machine owns the spy after the move; this pointer serves to reach the counters while the
    // spy is in the slot, and the counts are copied out before the run ends.
    EmptySlotSpy* s = spy.get();
    pc::TheMachine().card = std::move(spy);
    MpuInstall();
    MpuDetect();
    present = mpuState.MpuPresent;
    detectOuts = s->outs;
    // Detection has to read the port to find the slot empty, so the counting starts afresh after
    // it.
    s->ins = s->outs = 0;
    MpuChannelThruMode();
    MpuFullThruMode();
    MpuCommand(0x8B);
    mpuState.StackTop = kMpuStackEmpty;
    MpuPushByte(0x40);
    MpuPushByte(0x90);
    MpuSendStacked(kMpuSendData);
    MpuReadByte();
    exclusiveState.ExclusiveArea = 0x08;
    RequestRq1(0, 246);
    transferError = exclusiveState.TransferError;
    ResetTarget();
    SendDt1Byte(8, 80);
    SendProgramChange(1, 0);
    SendAllNotesOff();
    ins = s->ins;
    outs = s->outs;
  });
  EXPECT_EQ(present, 0);
  EXPECT_EQ(detectOuts, 0) << "a busy status: nothing written";
  EXPECT_EQ(ins, 0);
  EXPECT_EQ(outs, 0);
  EXPECT_EQ(transferError, 1);
  EXPECT_FALSE(miditest::Beeped(run)) << "RQ1 fails silently in DEMO mode";
}

// A card that takes commands and then never answers again.
class MuteCard final : public pc::Device {
 public:
  bool Claims(uint16_t port) const override { return port == 0x330 || port == 0x331; }
  // Status 80 has the busy bit clear, so every write is accepted, and the data bit set, which on
  // this card means that no byte is waiting.
  uint8_t In(uint16_t port) override { return port == 0x331 ? 0x80 : 0x00; }
  void Out(uint16_t, uint8_t) override {}
  void Advance(uint64_t) override {}
};

TEST(MpuDriver, ACardThatGoesSilentEndsTheProgramWithinTheBound) {
  struct Case {
    const char* name;
    void (*exchange)();
  };
  const Case cases[] = {
      {"command acknowledge", [] { MpuCommand(0x33); }},
      {"send acknowledge", [] { SendDt1Byte(8, 80); }},
  };
  for (const Case& c : cases) {
    uint64_t start = 0, end = 0;
    std::string row1;
    size_t keysLeft = 9;
    auto run = miditest::RunPc([&] {
      miditest::FreshProgramState();
      MpuInstall();
      // The card is swapped after MpuInstall, so the driver meets the silence in the exchange
      // under test and not while it is installed.
      pc::TheMachine().card = std::make_unique<MuteCard>();
      pc::PushKeyCodes({0x00, 0x3B, 0x0D});  // an extended key (both codes read), then another
      start = pc::Micros();
      // The exchange ends by an exception, so the end time is taken in a destructor, which runs
      // however the block is left. The keys are queued beforehand, so waiting for one adds nothing
      // to the time.
      struct Stamp {
        uint64_t& at;
        ~Stamp() { at = pc::Micros(); }
      } stamp{end};
      try {
        c.exchange();
      } catch (const pc::ExitRequest&) {
        // The screen row and the key buffer are read before the exception goes on, while the
        // machine still stands as the program left it.
        row1 = pc::ConsoleRowText(0);
        keysLeft = pc::TheMachine().keyBuffer.size();
        throw;
      }
    });
    EXPECT_EQ(run.code, 0) << c.name;
    EXPECT_LE(end - start, 1'100'000u) << c.name << ": within the 1 s bound (and the 30 ms wait)";
    EXPECT_GE(end - start, 900'000u) << c.name;
    // The message takes 56 characters, and 24 blanks fill the row to its 80 columns.
    EXPECT_EQ(row1, std::string(" **  MPU-401 not found  **    ( press any key to exit ) ") +
                        std::string(24, ' '))
        << c.name << ": at column 2 of line 1";
    EXPECT_EQ(keysLeft, 1u) << c.name << ": one key read, with its second code";
  }
}

// The port behind the card gone is a pulled cable, not a lost card: a request
// gets no reply and says so, the program goes on with the card as it was, and
// once the port is back a request is answered again.
TEST(MpuDriver, APortThatGoesAwayIsAPulledCableNotALostCard) {
  struct Case {
    const char* name;
    uint64_t backAfter;  // µs after the loss; UINT64_MAX: not back
    uint8_t transferError;
    bool reported;  // with a beep (NO RESPONSE FROM TARGET !)
  };
  const Case cases[] = {
      {"gone", UINT64_MAX, 1, true},
      {"gone and back", 500'000, 0, false},
  };
  for (const Case& c : cases) {
    uint8_t error = 9, present = 0;
    auto run = miditest::RunPc([&] {
      miditest::FreshProgramState();
      auto link = miditest::PlugScriptedCard();
      miditest::StartDriver();
      const uint64_t now = pc::Micros();
      link->lostAt = now;
      if (c.backAfter != UINT64_MAX) link->backAt = now + c.backAfter;
      // After 1000 ms the link that returns at 500 ms is up again, while the other is still lost
      // when the request goes out.
      pc::Delay(1000);
      // The module's answer, 5 ms after the request.
      link->arriving.push_back({pc::Micros() + 5000, miditest::Dt1Message(0x08, 0, Bytes(246, 0))});
      exclusiveState.ExclusiveArea = 0x08;
      exclusiveState.TransferError = 0;
      RequestRq1(0, 246);
      error = exclusiveState.TransferError;
      // The acknowledge comes from the card and not from the module, so this returns even with the
      // cable out; a lost card would end the program here.
      MpuCommand(0x33);  // the card still takes commands
      present = mpuState.MpuPresent;
    });
    EXPECT_EQ(run.code, 0) << c.name << "\n" << run.LogText();
    EXPECT_EQ(error, c.transferError) << c.name;
    EXPECT_EQ(present, 1) << c.name;
    EXPECT_EQ(miditest::Beeped(run), c.reported) << c.name;
    EXPECT_EQ(run.LogText().find("MPU-401 not found"), std::string::npos) << c.name << "\n"
                                                                          << run.LogText();
  }
}

TEST(MpuDriver, AScriptsMidiLineReachesTheRingThroughTheCard) {
  Bytes read;
  // The wait gives the driver time to start and the acknowledges time to be drained before the
  // first MIDI byte comes in.
  auto run = tktest::Run(
      "vga", "wait 1000\nmidi 90 3C 64\nmidi F0 41 10 16 4F F7\n",
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        while (MpuDataReady()) MpuReadByte();  // the acknowledges
        // Ten bytes are due: three of the note, the mark FF and six of the exclusive message. The
        // limit on turns lets a missing byte show up as a failed comparison instead of an endless
        // loop.
        for (int i = 0; i < 200000 && read.size() < 10; ++i)
          if (MpuDataReady()) {
            MpuReadByte();
            read.push_back(mpuState.LastMidiByte);
          }
      },
      kSim);
  EXPECT_EQ(HexText(read), "90 3C 64 FF F0 41 10 16 4F F7");
  EXPECT_EQ(run.Times("midi-out").size(), 0u) << "channel-thru mode: the card echoes nothing";
}

}  // namespace

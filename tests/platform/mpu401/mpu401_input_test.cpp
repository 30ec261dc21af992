// MIDI input of any content, length or rate against the card and the driver:
// a card that is there is never taken for lost.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "monitor/input_monitor.h"
#include "platform/pc.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;

const std::vector<std::string> kSim = {"--module", "sim"};

bool Lost(const tktest::Outcome& run) {
  return run.LogText().find("MPU-401 not found") != std::string::npos;
}

TEST(Mpu401Input, ALongSysExFromAnotherDeviceDoesNotHoldTheAcknowledgeBack) {
  Bytes dump = {0xF0, 0x43};
  for (int i = 0; i < 3500; ++i) dump.push_back(static_cast<uint8_t>(i % 128));
  dump.push_back(0xF7);
  bool through = false;
  uint64_t took = 0;
  int leftOver = 0;
  auto run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        pc::TheMachine().card->MidiInput(dump);
        pc::Delay(20);
        const uint64_t start = pc::Micros();
        MpuCommand(0x90);
        took = pc::Micros() - start;
        through = true;
        pc::Delay(1500);
        while (MpuDataReady()) MpuReadByte(), ++leftOver;
      },
      kSim);
  EXPECT_TRUE(through) << run.LogText();
  EXPECT_FALSE(Lost(run));
  EXPECT_LT(took, 100'000u) << "the acknowledge comes at once";
  EXPECT_EQ(leftOver, 0) << "a dump far longer than any reply is not handed over";
}

// Note-ons sent all at once by a software peer, arriving at moments spread
// over a run of mode commands in full thru.
TEST(Mpu401Input, ABurstFasterThanTheWireInFullThruDoesNotLoseTheAcknowledge) {
  for (int notes : {100, 200, 2000}) {
    std::string line = "midi";
    for (int i = 0; i < notes; ++i) line += " 90 40 40";
    for (int at = 400; at < 900; at += 7) {
      bool through = false;
      auto run = tktest::Run(
          "vga", "wait " + std::to_string(at) + "\n" + line + "\n",
          [&] {
            miditest::FreshProgramState();
            miditest::StartDriver();
            for (int k = 0; k < 10; ++k) {
              MpuFullThruMode();
              MpuCommand(0x90);
            }
            through = true;
          },
          kSim);
      EXPECT_TRUE(through && !Lost(run)) << notes << " notes at " << at << " ms";
    }
  }
}

// Random MIDI input: any byte, channel messages cut short and in running
// status, real-time bytes, exclusive messages with and without their F7 and
// of any length, now and then a burst of thousands of bytes at once.
std::string RandomMidiLine(std::mt19937& rng) {
  auto pick = [&](unsigned n) { return rng() % n; };
  Bytes bytes;
  const size_t length = pick(5) == 0 ? 1000 + pick(5000) : 1 + pick(60);
  while (bytes.size() < length) {
    switch (pick(6)) {
      case 0:
        bytes.push_back(static_cast<uint8_t>(pick(256)));
        break;
      case 1:
        bytes.push_back(static_cast<uint8_t>(0x80 + pick(0x70)));
        for (unsigned n = pick(4); n > 0; --n) bytes.push_back(static_cast<uint8_t>(pick(128)));
        break;
      case 2:
        for (unsigned n = 1 + pick(6); n > 0; --n) bytes.push_back(static_cast<uint8_t>(pick(128)));
        break;
      case 3:
        bytes.push_back(static_cast<uint8_t>(0xF8 + pick(8)));
        break;
      default: {
        // Exclusive messages, some shaped like the module's own.
        const Bytes heads[] = {
            {0xF0}, Hex("F0 41 10 16 12 08 00 00"), Hex("F0 41 10 16 4F"), Hex("F0 41 10 42 12")};
        const Bytes& head = heads[pick(4)];
        bytes.insert(bytes.end(), head.begin(), head.end());
        const unsigned data = pick(3) == 0 ? pick(4000) : pick(300);
        for (unsigned n = 0; n < data; ++n) bytes.push_back(static_cast<uint8_t>(pick(128)));
        if (pick(3)) bytes.push_back(0xF7);
        break;
      }
    }
  }
  std::string line = "midi";
  for (uint8_t b : bytes) line += " " + miditest::HexText({b});
  return line;
}

// What the program's input monitor does with the ring, as far as the card
// can tell: every waiting byte read, and in channel-thru mode each complete
// channel message sent on again.
void ReadInput() {
  unsigned data = 0;
  while (MpuDataReady()) {
    MpuReadByte();
    const uint8_t byte = mpuState.LastMidiByte;
    if (byte >= 0x80) {
      monitorState.RunningStatus = byte;
      data = 0;
    } else if (monitorState.RunningStatus >= 0x80 && monitorState.RunningStatus < 0xF0) {
      if (data++ % 2 == 0) {
        monitorState.InputData1 = byte;
      } else {
        MpuThruForward();
      }
    }
  }
}

// The card and the driver under random input arriving at random moments while
// the driver changes modes, sends, requests and reads what comes in, as the
// program's loops do: whatever arrives, the driver never takes the card for lost.
TEST(Mpu401Input, NoRandomInputMakesTheDriverTakeThePresentCardForLost) {
  constexpr unsigned kStreams = 40;
  for (unsigned seed = 1; seed <= kStreams; ++seed) {
    std::mt19937 rng(seed);
    std::string script;
    for (int line = 0; line < 40; ++line)
      script += "wait " + std::to_string(rng() % 250) + "\n" + RandomMidiLine(rng) + "\n";
    int done = 0;
    auto run = tktest::Run(
        "vga", script,
        [&] {
          miditest::FreshProgramState();
          tktest::StartGraphics();
          miditest::StartDriver();
          mpuState.CurrentChannel = 1;
          for (; done < 120; ++done) {
            switch (rng() % 8) {
              // A command comes from a key that a pass of the monitor hands on.
              case 0:
                ReadInput();
                MpuFullThruMode();
                break;
              case 1:
                ReadInput();
                MpuChannelThruMode();
                break;
              case 2:
                ReadInput();
                MpuCommand(static_cast<uint8_t>(0x86 + rng() % 2));
                break;
              case 3:
                exclusiveState.ExclusiveArea = 0x03;
                SendDt1Byte(static_cast<uint16_t>(rng() % 144), static_cast<uint8_t>(rng() % 100));
                break;
              case 4:
                exclusiveState.ExclusiveArea = 0x08;
                RequestRq1(static_cast<uint16_t>(rng() % 64 * 256), 246);
                exclusiveState.TransferError = 0;
                break;
              case 5:  // a pause that reads nothing, as between the blocks of a send
                pc::Delay(rng() % 60);
                break;
              default:
                for (uint64_t until = pc::Micros() + rng() % 50'000; pc::Micros() < until;
                     pc::Delay(1))
                  ReadInput();
                break;
            }
          }
        },
        kSim);
    EXPECT_EQ(done, 120) << "stream " << seed;
    EXPECT_FALSE(Lost(run)) << "stream " << seed;
  }
}

}  // namespace

// The MPU-401 stand-in as the program meets it at its ports.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

// What the card handed over through IRQ 2, with the time of each byte.
struct Received {
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> times;
};
Received received;

void RecordingHandler() {
  received.bytes.push_back(pc::PortIn(0x330));
  received.times.push_back(pc::Micros());
  pc::PortOut(0x20, 0x20);
}

void HookIrq2() {
  received = Received{};
  pc::SetIntVec(0x0A, &RecordingHandler);
  pc::PortOut(0x21, pc::PortIn(0x21) & ~0x04);
}

bool Busy() {
  return pc::PortIn(0x331) & 0x40;
}

void WaitReady() {
  while (Busy()) pc::PollPause();
}

void Command(uint8_t command) {
  WaitReady();
  pc::PortOut(0x331, command);
}

void Data(const Bytes& bytes) {
  for (uint8_t b : bytes) {
    WaitReady();
    pc::PortOut(0x330, b);
  }
}

TEST(Mpu401Card, AcknowledgesEveryCommandWithFEAndIsBusyWhileResetting) {
  std::vector<uint8_t> acks;
  bool busyAfterReset = false, readyLater = false;
  auto run = miditest::RunPc([&] {
    miditest::PlugScriptedCard();
    HookIrq2();
    pc::PortOut(0x331, 0xFF);
    busyAfterReset = Busy();
    pc::Delay(5);
    readyLater = !Busy();
    for (uint8_t c :
         {0x3F, 0xD0, 0xDF, 0x33, 0x88, 0x89, 0x97, 0x8B, 0x87, 0x81, 0x90, 0x82, 0x91, 0xFF}) {
      Command(c);
      pc::Delay(2);
    }
    acks = received.bytes;
  });
  EXPECT_TRUE(busyAfterReset) << "bit 40h while the card resets";
  EXPECT_TRUE(readyLater);
  EXPECT_EQ(HexText(acks), "FE FE FE FE FE FE FE FE FE FE FE FE FE FE FE");
  EXPECT_EQ(miditest::Commands(run), "FF 3F D0 DF 33 88 89 97 8B 87 81 90 82 91 FF");
}

TEST(Mpu401Card, SendsOneMessageAfterD0hOrDFhAtWireSpeed) {
  std::shared_ptr<miditest::LinkScript> link;
  Bytes sysex = {0xF0};
  for (int i = 0; i < 254; ++i) sysex.push_back(static_cast<uint8_t>(i & 0x7F));
  sysex.push_back(0xF7);
  uint64_t start = 0;
  auto run = miditest::RunPc([&] {
    link = miditest::PlugScriptedCard();
    HookIrq2();
    Command(0xD0);
    Data({0x90, 0x3C, 0x64});
    pc::Delay(10);
    Command(0xDF);
    start = pc::Micros();
    Data(sysex);
    pc::Delay(10);
  });
  ASSERT_EQ(link->sent.size(), 2u);
  EXPECT_EQ(HexText(link->sent[0].second), "90 3C 64");
  EXPECT_EQ(link->sent[1].second, sysex) << "one whole SysEx, as written";
  // 256 bytes at 320 µs: the last byte leaves 81.92 ms after the first write.
  const double took = static_cast<double>(link->sent[1].first - start);
  EXPECT_NEAR(took, 256 * 320.0, 400.0);
  ASSERT_EQ(miditest::MidiOut(run).size(), 2u);
  EXPECT_EQ(miditest::MidiOut(run)[1], sysex);
}

// The card's MIDI in: which modes pass what to the program and what is echoed.
struct InCase {
  const char* name;
  std::vector<uint8_t> commands;  // after the reset
  const char* input;              // bytes arriving at MIDI in
  const char* toProgram;          // bytes handed over through the interrupt
  const char* echoed;             // messages the card sent out itself, joined
};

TEST(Mpu401Card, PassesAndEchoesIncomingMessagesByItsModes) {
  const InCase cases[] = {
      {"sysex with 97h",
       {0x88, 0x97},
       "F0 41 10 16 12 10 00 16 00 5A F7",
       "FF F0 41 10 16 12 10 00 16 00 5A F7",
       ""},
      {"sysex without 97h", {0x88}, "F0 41 10 16 12 10 00 16 00 5A F7", "", ""},
      {"sysex never echoed", {0x89, 0x97}, "F0 01 F7", "FF F0 01 F7", ""},
      {"note without 8Bh, thru on after reset", {}, "90 3C 64", "", "90 3C 64"},
      {"note with 8Bh", {0x88, 0x8B}, "90 3C 64", "90 3C 64", ""},
      {"running status, no timing bytes", {0x88, 0x8B}, "90 3C 64 3E 00", "90 3C 64 90 3E 00", ""},
      {"bend needs 87h", {0x88, 0x8B}, "E0 00 40 C0 05", "C0 05", ""},
      {"bend with 87h", {0x88, 0x8B, 0x87}, "E0 00 40", "E0 00 40", ""},
      {"controllers below 64 need 87h", {0x88, 0x8B}, "B0 07 64 B0 40 7F", "B0 40 7F", ""},
      {"aftertouch with 87h", {0x88, 0x8B, 0x87}, "D0 20 A0 3C 10", "D0 20 A0 3C 10", ""},
      {"real time dropped", {0x88, 0x8B}, "F8 90 FE 3C F8 64 FE", "90 3C 64", ""},
      {"thru on echoes channel messages", {0x89}, "90 3C 64 B0 07 10", "", "90 3C 64 B0 07 10"},
      {"33h: no thru", {0x89, 0x33}, "90 3C 64", "", ""},
      {"88h: no thru", {0x89, 0x88}, "90 3C 64", "", ""},
  };
  for (const InCase& c : cases) {
    std::shared_ptr<miditest::LinkScript> link;
    Bytes toProgram;
    miditest::RunPc([&] {
      link = miditest::PlugScriptedCard();
      HookIrq2();
      Command(0xFF);
      for (uint8_t command : c.commands) Command(command);
      pc::Delay(10);
      received = Received{};
      pc::TheMachine().card->MidiInput(Hex(c.input));
      pc::Delay(50);
      toProgram = received.bytes;
    });
    Bytes echoed;
    for (const auto& [time, message] : link->sent)
      echoed.insert(echoed.end(), message.begin(), message.end());
    EXPECT_EQ(HexText(toProgram), c.toProgram) << c.name;
    EXPECT_EQ(HexText(echoed), c.echoed) << c.name;
  }
}

// A port delivers a message whole, after it has crossed the cable: the card
// dates it back by its wire time, so that a reply that came at the wire's pace
// is handed over at once, while what comes faster than any cable is still
// handed over no sooner than a cable would have brought it. Bytes a script
// hands in begin to come in at that moment.
TEST(Mpu401Card, HandsBytesOverNoSoonerThanTheWireBroughtThem) {
  const Bytes reply = Hex("F0 41 10 16 12 08 00 00 01 02 03 04 05 70 F7");  // 15 bytes
  const uint64_t wire = reply.size() * pc::kMidiByteMicros;
  struct Case {
    const char* name;
    int messages;         // copies of the reply arriving at the same moment
    bool fromPort;        // whole through the link, or as bytes from a script
    uint64_t lastWithin;  // the last byte handed over this long after the arrival at most
  };
  const Case cases[] = {
      {"one reply at the wire's pace", 1, true, 16 * pc::kMpuHandOverMicros + 20},
      {"two replies at once", 2, true, wire + 20},
      {"a script's bytes", 1, false, wire + 20},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> times;
    uint64_t arrival = 0;
    miditest::RunPc([&] {
      auto link = miditest::PlugScriptedCard();
      HookIrq2();
      Command(0x97);
      pc::Delay(5);
      received = Received{};
      arrival = pc::Micros() + 1000;
      if (c.fromPort) {
        for (int m = 0; m < c.messages; ++m) link->arriving.push_back({arrival, reply});
      } else {
        pc::Delay(1);
        arrival = pc::Micros();
        pc::TheMachine().card->MidiInput(reply);
      }
      pc::Delay(50);
      times = received.times;
    });
    const size_t unit = reply.size() + 1;  // the mark and the message
    ASSERT_EQ(times.size(), unit * c.messages) << c.name;
    EXPECT_GE(times.front(), arrival) << c.name << ": nothing before it has arrived";
    EXPECT_LE(times.back() - arrival, c.lastWithin) << c.name;
    // What came in after the arrival: byte k of it no sooner than k x 320 µs after.
    const size_t paced = c.fromPort ? unit : 0;  // behind the first from a port
    for (size_t k = 0; k + paced < times.size(); ++k)
      EXPECT_GE(times[paced + k], arrival + k * pc::kMidiByteMicros) << c.name << ": byte " << k;
    for (size_t i = 1; i < times.size(); ++i)
      EXPECT_GE(times[i] - times[i - 1], pc::kMpuHandOverMicros) << c.name << ": byte " << i;
  }
}

// A software peer sends 2000 note-ons at once: the card takes them in no
// faster than a cable would bring them, and loses what overruns its input
// rather than gathering without bound.
TEST(Mpu401Card, TakesItsInputInAtWireSpeedAndLosesWhatOverrunsIt) {
  std::shared_ptr<miditest::LinkScript> link;
  Bytes burst;
  for (int i = 0; i < 2000; ++i) burst.insert(burst.end(), {0x90, 0x40, 0x40});
  miditest::RunPc([&] {
    link = miditest::PlugScriptedCard();
    HookIrq2();
    Command(0xFF);  // thru on
    pc::Delay(10);
    pc::TheMachine().card->MidiInput(burst);
    pc::Delay(3000);
  });
  ASSERT_GT(link->sent.size(), 1000u);
  EXPECT_LT(link->sent.size(), 2000u) << "what overran the input is lost";
  for (size_t i = 1; i < link->sent.size(); ++i)
    ASSERT_GE(link->sent[i].first - link->sent[i - 1].first, 3 * 320u) << "echo " << i;
}

// In full thru, incoming notes echo between the program's messages: the
// program never waits long for the wire, and its messages go out whole.
TEST(Mpu401Card, EchoesGoBetweenTheProgramsMessagesWithoutHoldingThemLong) {
  std::shared_ptr<miditest::LinkScript> link;
  Bytes burst, sysex = {0xF0, 0x41, 0x10, 0x16, 0x12, 0x08, 0x00, 0x00};
  for (int i = 0; i < 300; ++i) burst.insert(burst.end(), {0x90, 0x40, 0x40});
  for (int i = 0; i < 246; ++i) sysex.push_back(static_cast<uint8_t>(i % 128));
  sysex.insert(sysex.end(), {0x00, 0xF7});
  uint64_t longestWait = 0;
  miditest::RunPc([&] {
    link = miditest::PlugScriptedCard();
    HookIrq2();
    Command(0xFF);
    pc::Delay(10);
    pc::TheMachine().card->MidiInput(burst);
    pc::Delay(5);
    for (int m = 0; m < 6; ++m) {
      const uint64_t start = pc::Micros();
      WaitReady();
      longestWait = std::max(longestWait, pc::Micros() - start);
      Command(0xDF);
      Data(sysex);
    }
    pc::Delay(500);
  });
  EXPECT_LT(longestWait, 100'000u) << "at most one batch of echoes ahead";
  std::string kinds;
  for (const auto& [time, message] : link->sent) {
    if (message[0] == 0xF0) {
      EXPECT_EQ(message, sysex);
    }
    if (kinds.empty() || kinds.back() != (message[0] == 0xF0 ? 'S' : 'n'))
      kinds += message[0] == 0xF0 ? 'S' : 'n';
  }
  EXPECT_EQ(kinds.substr(0, 8), "nSnSnSnS") << "echoes between the program's messages";
}

// A command's acknowledge goes ahead of a long exclusive message being handed
// over, so that it never waits behind one, but never inside a channel message.
TEST(Mpu401Card, PutsAnAcknowledgeAheadOfAnExclusiveMessageButNotInsideANote) {
  struct Case {
    const char* name;
    Bytes input;
    size_t handedBefore;  // bytes handed over when the command is written
    size_t ackAt;         // where the acknowledge lands
  };
  Bytes sysex = {0xF0, 0x43};
  sysex.resize(400, 0x11);
  sysex.push_back(0xF7);
  const Case cases[] = {{"exclusive", sysex, 10, 10}, {"note", Hex("90 3C 64"), 1, 3}};
  for (const Case& c : cases) {
    Bytes got;
    miditest::RunPc([&] {
      miditest::PlugScriptedCard();
      HookIrq2();
      Command(0x97);
      Command(0x8B);
      pc::Delay(5);
      received = Received{};
      pc::TheMachine().card->MidiInput(c.input);
      while (received.bytes.size() < c.handedBefore) pc::PollPause();
      Command(0x90);
      pc::Delay(200);
      got = received.bytes;
    });
    ASSERT_EQ(got.size(), c.input.size() + 1 + (c.input[0] == 0xF0)) << c.name;
    EXPECT_EQ(got[c.ackAt], 0xFE) << c.name;
  }
}

TEST(Mpu401Card, HoldsReceivedBytesBackWhileAMessageIsWritten) {
  size_t afterAck = 0, beforeEnd = 0;
  Bytes all;
  miditest::RunPc([&] {
    auto link = miditest::PlugScriptedCard();
    HookIrq2();
    Command(0x97);
    pc::Delay(5);
    received = Received{};
    Command(0xDF);
    pc::Delay(1);
    afterAck = received.bytes.size();
    pc::TheMachine().card->MidiInput(Hex("F0 01 02 F7"));
    Data(Hex("F0 41 10 16 12 10 00 16 00"));
    pc::Delay(20);
    beforeEnd = received.bytes.size();
    Data(Hex("5A F7"));
    pc::Delay(20);
    all = received.bytes;
  });
  EXPECT_EQ(afterAck, 1u);
  EXPECT_EQ(beforeEnd, 1u) << "the acknowledge stays the newest byte until the message ends";
  EXPECT_EQ(HexText(all), "FE FF F0 01 02 F7");
}

TEST(Mpu401Card, HoldsOutputFor300msAfterAModuleReset) {
  std::shared_ptr<miditest::LinkScript> link;
  miditest::RunPc([&] {
    link = miditest::PlugScriptedCard();
    HookIrq2();
    Command(0xDF);
    Data(Hex("F0 41 10 16 12 7F 00 00 00 01 F7"));
    Command(0xDF);
    Data(Hex("F0 41 10 16 12 10 00 16 00 5A F7"));
    pc::Delay(400);
  });
  ASSERT_EQ(link->sent.size(), 2u);
  EXPECT_GE(link->sent[1].first - link->sent[0].first, 300000u + 11 * 320u);
  EXPECT_LT(link->sent[1].first - link->sent[0].first, 300000u + 13 * 320u);
}

// A port that goes away is a pulled cable: the card stays present and takes
// its commands and bytes at the wire's pace, what it sends goes nowhere and
// what was coming in is lost, and once the port is back both directions work
// again. Without a port at all the slot is empty.
TEST(Mpu401Card, IsAbsentWithoutAPortAndStaysPresentWhileItsPortIsGone) {
  uint8_t noCard = 0, whileGone = 0xFF;
  bool cableWhileGone = true, cableBack = false;
  std::shared_ptr<miditest::LinkScript> link;
  miditest::RunPc([&] {
    noCard = pc::PortIn(0x331);
    link = miditest::PlugScriptedCard();
    HookIrq2();
    const uint64_t start = pc::Micros();
    link->lostAt = start + 1000;
    link->backAt = start + 400'000;
    link->arriving.push_back({start + 200'000, Hex("90 3C 64")});  // played into the pulled cable
    link->arriving.push_back({start + 500'000, Hex("80 3C 00")});  // after it is back
    pc::Delay(2);
    whileGone = pc::PortIn(0x331);
    cableWhileGone = static_cast<pc::Mpu401Card&>(*pc::TheMachine().card).cableIn();
    Command(0x33);  // no echo
    Command(0x8B);  // channel messages to the program
    Command(0xDF);
    Data(Hex("F0 41 10 16 12 10 00 16 00 5A F7"));
    pc::Delay(500);
    cableBack = static_cast<pc::Mpu401Card&>(*pc::TheMachine().card).cableIn();
    Command(0xDF);
    Data(Hex("F0 41 10 16 12 10 00 16 01 59 F7"));
    pc::Delay(20);
  });
  EXPECT_EQ(noCard, 0xFF) << "an empty slot reads busy with nothing to read";
  EXPECT_EQ(whileGone & 0x40, 0) << "ready for a command while the port is gone";
  EXPECT_FALSE(cableWhileGone);
  EXPECT_TRUE(cableBack);
  EXPECT_EQ(HexText(received.bytes), "FE FE FE 80 3C 00 FE")
      << "every command acknowledged; only the note that came after the port was back";
  ASSERT_EQ(link->sent.size(), 1u) << "the message sent into the pulled cable went nowhere";
  EXPECT_EQ(HexText(link->sent[0].second), "F0 41 10 16 12 10 00 16 01 59 F7");
}

// A byte stream cut into messages: the same stream whole, byte by byte and in pairs.
TEST(MidiStreamParser, CutsAStreamIntoMessagesHoweverItIsSplit) {
  const Bytes stream =
      Hex("F8 90 3C 64 3E 00 F0 41 FE 10 F8 16 F7 C0 05 06 B0 07 7F F0 01 90 3C 64 F7 E0 00 40");
  const std::vector<std::string> expected = {"90 3C 64", "90 3E 00", "F0 41 10 16 F7", "C0 05",
                                             "C0 06",    "B0 07 7F", "90 3C 64",       "E0 00 40"};
  for (size_t piece : {stream.size(), size_t{1}, size_t{2}}) {
    pc::MidiStreamParser parser;
    std::vector<std::string> got;
    pc::MidiMessage message;
    for (size_t at = 0; at < stream.size(); at += piece)
      for (size_t i = at; i < std::min(stream.size(), at + piece); ++i)
        if (parser.Feed(stream[i], message)) got.push_back(HexText(message));
    EXPECT_EQ(got, expected) << "pieces of " << piece;
  }
}

}  // namespace

// The MIDI input monitor against seeded random input while a wait loop runs:
// running status, real-time bytes inside messages, exclusive messages with
// and without their end, lone data bytes, bursts of thousands of bytes. No
// pass may hang, and the image may change only where the monitor mirrors the
// keyboard: part levels, pans, the patch bytes and programs of the parts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <deque>
#include <random>
#include <set>

#include "monitor/input_monitor.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;

const std::vector<std::string> kSim = {"--module", "sim"};

// One piece of random input; the generator picks the shapes a keyboard, a
// sequencer or a broken cable would send.
class InputGenerator {
 public:
  explicit InputGenerator(uint32_t seed) : rng_(seed) {}

  Bytes Piece() {
    Bytes out;
    switch (Pick(9)) {
      case 0:
      case 1:
        Message(out);
        break;
      case 2:
        Data(out, 1 + Pick(2));
        break;   // running status
      case 3: {  // real-time bytes between the bytes of a message
        Bytes message;
        Message(message);
        for (uint8_t b : message) {
          out.push_back(b);
          if (Pick(2)) out.push_back(static_cast<uint8_t>(0xF8 + Pick(8)));
        }
        break;
      }
      case 4: {  // exclusive, ended or not
        out.push_back(0xF0);
        Data(out, Pick(300));
        if (Pick(2)) out.push_back(0xF7);
        break;
      }
      case 5:
        Data(out, 1 + Pick(5));
        break;  // lone data bytes
      case 6:   // anything at all
        for (int n = 1 + Pick(20); n > 0; --n) out.push_back(static_cast<uint8_t>(Pick(256)));
        break;
      case 7: {  // system common
        const uint8_t status = static_cast<uint8_t>(0xF1 + Pick(6));
        out.push_back(status);
        Data(out, status == 0xF2 ? 2 : status == 0xF1 || status == 0xF3 ? 1 : 0);
        break;
      }
      default:  // a burst of controllers, programs and notes
        for (int n = 2000 + Pick(3000); static_cast<int>(out.size()) < n;) Message(out);
        break;
    }
    return out;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  void Data(Bytes& out, int n) {
    for (; n > 0; --n) out.push_back(static_cast<uint8_t>(Pick(128)));
  }
  // A channel message, mostly on the parts' channels and mostly of the kinds
  // the monitor mirrors.
  void Message(Bytes& out) {
    static constexpr uint8_t kKinds[] = {0x80, 0x90, 0x90, 0xA0, 0xB0, 0xB0,
                                         0xB0, 0xC0, 0xC0, 0xD0, 0xE0};
    const uint8_t kind = kKinds[Pick(static_cast<int>(std::size(kKinds)))];
    const uint8_t channel = static_cast<uint8_t>(Pick(3) ? Pick(3) : Pick(16));
    out.push_back(static_cast<uint8_t>(kind + channel));
    if (kind == 0xB0) {
      const uint8_t controllers[] = {7, 10, static_cast<uint8_t>(Pick(128))};
      out.push_back(controllers[Pick(3)]);
      Data(out, 1);
    } else {
      Data(out, kind == 0xC0 || kind == 0xD0 ? 1 : 2);
    }
  }

  std::mt19937 rng_;
};

// Parts 1, 2 and the rhythm part on channel 1, part 3 on channel 2, part 4
// on 3, the others on channels of their own; every program n plays a patch of
// its own, every part plays program 1.
void SetUpParts() {
  SystemImage& image = modelState.image;
  const uint8_t channels[9] = {0, 0, 1, 2, 4, 5, 6, 7, 0};
  for (int n = 0; n < kProgramCount; ++n) {
    const uint8_t b = static_cast<uint8_t>(n);
    image.patchMemory[n] = {static_cast<uint8_t>(b % 4),  static_cast<uint8_t>(b % 64),
                            static_cast<uint8_t>(b % 49), static_cast<uint8_t>(b % 101),
                            static_cast<uint8_t>(b % 25), static_cast<uint8_t>(b % 4),
                            static_cast<uint8_t>(b % 2),  0};
  }
  for (int p = 1; p <= 9; ++p) {
    image.systemArea.midiChannel[p - 1] = channels[p - 1];
    image.partSetup[p - 1].patch = image.patchMemory[0];
    image.partSetup[p - 1].outputLevel = 80;
    image.partSetup[p - 1].panpot = 7;
    image.partProgram[p - 1] = 0;
  }
}

Bytes ImageBytes() {
  Bytes bytes(sizeof(SystemImage));
  std::memcpy(bytes.data(), &modelState.image, bytes.size());
  return bytes;
}

// The bytes the monitor may change: each part's record up to its pan, and
// its program.
std::set<size_t> MirroredBytes() {
  std::set<size_t> offsets;
  for (int p = 0; p < 9; ++p) {
    for (int i = 0; i <= 9; ++i) offsets.insert(offsetof(SystemImage, partSetup) + 16 * p + i);
    offsets.insert(offsetof(SystemImage, partProgram) + p);
  }
  return offsets;
}

bool WellFormedChannelMessage(const Bytes& m) {
  if (m.empty() || m[0] < 0x80 || m[0] >= 0xF0) return false;
  const uint8_t kind = m[0] & 0xF0;
  const size_t length = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
  if (m.size() != length) return false;
  for (size_t i = 1; i < m.size(); ++i)
    if (m[i] >= 0x80) return false;
  return true;
}

struct Mode {
  const char* name;
  uint8_t fullThru;
  uint8_t currentChannel;  // 16: the current part is off
};
const Mode kModes[] = {{"channel thru, part 5 selected", 0, 4},
                       {"channel thru, part off", 0, 16},
                       {"full thru", 1, 4}};

// A card that hands every byte it receives to the program as it came, one
// each 320 µs, and acknowledges every command at once: the monitor sees the
// raw stream, running status, real-time bytes and broken messages included.
// What the program sends after D0h is kept message by message.
class PassEverythingCard final : public pc::Device {
 public:
  bool Claims(uint16_t port) const override {
    return port == kMpuDataPort || port == kMpuStatusPort;
  }
  uint8_t In(uint16_t port) override { return port == kMpuStatusPort ? 0x00 : data_; }
  void Out(uint16_t port, uint8_t value) override {
    if (port == kMpuStatusPort) {
      toHost_.push_front(kMpuAck);
      if (value == kMpuSendData) sent.emplace_back();
    } else if (!sent.empty()) {
      sent.back().push_back(value);
    }
  }
  void Advance(uint64_t now) override {
    if (toHost_.empty() || now < nextAt_) return;
    data_ = toHost_.front();
    toHost_.pop_front();
    nextAt_ = now + pc::kMidiByteMicros;
    pc::RaiseIrq(2);
  }
  uint64_t NextEventTime() const override { return toHost_.empty() ? UINT64_MAX : nextAt_; }
  void MidiInput(const std::vector<uint8_t>& bytes) override {
    toHost_.insert(toHost_.end(), bytes.begin(), bytes.end());
  }

  std::vector<Bytes> sent;

 private:
  std::deque<uint8_t> toHost_;
  uint64_t nextAt_ = 0;
  uint8_t data_ = 0;
};

struct Result {
  Bytes before, after;
  Bytes storeBefore, storeAfter;
  std::vector<Bytes> sent;  // what the module received
  uint64_t longestPass = 0, longestPiece = 0;
  size_t pieces = 0, bytes = 0;
};

Bytes StoreBytes() {
  const auto* store = reinterpret_cast<const uint8_t*>(modelState.TimbreStore);
  return Bytes(store, store + kTimbreStoreBytes);
}

// A wait loop (the monitor, then the field loop's 1 ms blink) while the
// pieces arrive at the card, 0 to 60 ms apart; with `raw` at a card that
// passes everything on. Ends 2 s after the last piece has arrived.
Result RunWaitLoop(uint32_t seed, const Mode& mode, bool raw) {
  Result r;
  PassEverythingCard* rawCard = nullptr;
  const tktest::Outcome run = miditest::RunPc(
      [&] {
        miditest::FreshProgramState(true);
        if (raw) {
          auto card = std::make_unique<PassEverythingCard>();
          rawCard = card.get();
          pc::TheMachine().card = std::move(card);
        }
        miditest::StartDriver();
        if (mode.fullThru) MpuFullThruMode();
        SetUpParts();
        modelState.CurrentPart = 5;
        mpuState.CurrentChannel = mode.currentChannel;
        monitorState.SystemPageShown = 1;
        monitorState.PartEditorOpen = 1;
        if (rawCard) rawCard->sent.clear();
        r.before = ImageBytes();
        r.storeBefore = StoreBytes();
        InputGenerator gen(seed);
        constexpr size_t kPieces = 60;
        uint64_t nextPieceAt = pc::Micros(), endAt = UINT64_MAX;
        while (pc::Micros() < endAt) {
          const uint64_t now = pc::Micros();
          if (r.pieces < kPieces && now >= nextPieceAt) {
            const Bytes piece = gen.Piece();
            ++r.pieces;
            r.bytes += piece.size();
            const uint64_t wire = piece.size() * pc::kMidiByteMicros;
            r.longestPiece = std::max(r.longestPiece, wire);
            pc::TheMachine().card->MidiInput(piece);
            nextPieceAt = now + wire + 1000u * gen.Pick(60);
            if (r.pieces == kPieces) endAt = now + wire + 2'000'000;
          }
          const uint64_t start = pc::Micros();
          MidiInputMonitor();
          r.longestPass = std::max(r.longestPass, pc::Micros() - start);
          pc::Delay(1);
        }
        r.after = ImageBytes();
        r.storeAfter = StoreBytes();
        if (rawCard) r.sent = rawCard->sent;
      },
      kSim);
  EXPECT_EQ(run.code, 0) << run.LogText();
  if (!raw) r.sent = miditest::MidiOut(run);
  return r;
}

void CheckRun(uint32_t seed, const Mode& mode, bool raw) {
  SCOPED_TRACE(std::string(mode.name) + (raw ? ", raw bytes" : ", at the card") + ", seed " +
               std::to_string(seed));
  const Result r = RunWaitLoop(seed, mode, raw);
  ASSERT_EQ(r.before.size(), sizeof(SystemImage));
  ASSERT_EQ(r.after.size(), sizeof(SystemImage));
  // No pass waits longer than the input keeps coming, plus one bounded read.
  EXPECT_LE(r.longestPass, r.longestPiece + 1'200'000)
      << r.bytes << " bytes in " << r.pieces << " pieces";

  const std::set<size_t> mirrored = MirroredBytes();
  for (size_t i = 0; i < r.before.size(); ++i)
    if (!mirrored.count(i)) {
      EXPECT_EQ(r.after[i], r.before[i]) << "image byte " << i;
    }
  EXPECT_TRUE(r.storeAfter == r.storeBefore) << "the timbre store";
  const SystemImage& image = modelState.image;
  for (int p = 1; p <= 9; ++p) {
    const PartSetup& part = image.partSetup[p - 1];
    EXPECT_LE(part.outputLevel, 100) << "part " << p;
    EXPECT_EQ(part.outputLevel % 4, 0) << "part " << p;
    EXPECT_LE(part.panpot, 14) << "part " << p;
    ASSERT_LT(image.partProgram[p - 1], kProgramCount) << "part " << p;
    // A part plays the patch of its program, always both changed together.
    const PatchRecord& patch = image.patchMemory[image.partProgram[p - 1]];
    for (int i = 0; i < 8; ++i) EXPECT_EQ(part.patch[i], patch[i]) << "part " << p << " byte " << i;
  }
  EXPECT_EQ(image.partProgram[8], 0) << "the rhythm part has no program";

  // What the module received: whole channel messages; in channel-thru mode
  // the program's copies on the selected part's channel, none for a part off.
  const std::vector<Bytes>& sent = r.sent;
  for (const Bytes& m : sent) {
    EXPECT_TRUE(WellFormedChannelMessage(m)) << miditest::HexText(m);
    if (!mode.fullThru) {
      EXPECT_EQ(m[0] % 16, mode.currentChannel) << miditest::HexText(m);
    }
  }
  // In full thru only the stand-in card echoes; the raw one does not.
  const bool nothingForwarded = mode.fullThru ? raw : mode.currentChannel == 16;
  EXPECT_EQ(sent.empty(), nothingForwarded) << sent.size() << " messages sent";
}

TEST(InputMonitorRobustness, RandomInputAtTheCard) {
  for (const Mode& mode : kModes)
    for (uint32_t seed : {1u, 2u, 3u}) CheckRun(seed, mode, false);
}

TEST(InputMonitorRobustness, RandomBytesAsTheyCame) {
  for (const Mode& mode : kModes)
    for (uint32_t seed : {11u, 12u, 13u}) CheckRun(seed, mode, true);
}

}  // namespace

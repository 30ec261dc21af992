// The MIDI input monitor: thru on the selected part's channel, the note
// state and marks, the volume, pan and program changes mirrored into the
// image and onto the parts list, and input that is cut short or interrupted.
#include "monitor/input_monitor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <set>

#include "editing/field_engine.h"
#include "input/audition.h"
#include "input/command_wait.h"
#include "tests/midi/midi_harness.h"

namespace {

using miditest::Bytes;
using miditest::Hex;
using miditest::HexText;

const std::vector<std::string> kSim = {"--module", "sim"};

using ImageChanges = std::map<size_t, uint8_t>;  // byte offset in SystemImage -> new value

size_t PartByte(int part, int byte) {
  return offsetof(SystemImage, partSetup) + 16 * (part - 1) + byte;
}
size_t Level(int part) {
  return PartByte(part, 8);
}
size_t Panpot(int part) {
  return PartByte(part, 9);
}
size_t Program(int part) {
  return offsetof(SystemImage, partProgram) + part - 1;
}

Bytes ImageBytes() {
  Bytes bytes(sizeof(SystemImage));
  std::memcpy(bytes.data(), &modelState.image, bytes.size());
  return bytes;
}

ImageChanges Diff(const Bytes& before, const Bytes& after) {
  ImageChanges changes;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changes[i] = after[i];
  return changes;
}

// The text rows (bands of CellHeight pixel rows, row r above pixel row
// CellHeight x r) in which the screen changed.
std::set<int> ChangedRows(const Bytes& before, const Bytes& after) {
  std::set<int> rows;
  const int width = pc::TheDisplay().width;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i])
      rows.insert(static_cast<int>(i) / width / toolkitState.CellHeight + 1);
  return rows;
}

// Parts 1 and 3 and the rhythm part on channel 2, part 5 on channel 6, the
// others on channels of their own; every level 80, every pan 7, every part
// on program 1 (patch 0 0 24 50 2 0 1 0); program 6 plays B11.
constexpr uint8_t kChannels[9] = {1, 0, 1, 3, 5, 6, 7, 8, 1};
const PatchRecord kProgram1 = {0, 0, 24, 50, 2, 0, 1, 0};
const PatchRecord kProgram6 = {1, 10, 24, 50, 2, 0, 1, 0};

void SetUpParts() {
  SystemImage& image = modelState.image;
  for (int p = 1; p <= 9; ++p) {
    image.systemArea.midiChannel[p - 1] = kChannels[p - 1];
    image.partSetup[p - 1].patch = kProgram1;
    image.partSetup[p - 1].outputLevel = 80;
    image.partSetup[p - 1].panpot = 7;
    image.partProgram[p - 1] = 0;
  }
  for (PatchRecord& patch : image.patchMemory) patch = kProgram1;
  image.patchMemory[5] = kProgram6;
}

// The program as a wait loop leaves it: graphics, the card in channel-thru
// mode, the parts set up, the system page on screen.
void StartMonitoring(uint8_t fullThru, uint8_t currentPart) {
  miditest::FreshProgramState(true);
  miditest::StartDriver();
  if (fullThru) MpuFullThruMode();
  SetUpParts();
  modelState.CurrentPart = currentPart;
  mpuState.CurrentChannel = kChannels[currentPart - 1];
  monitorState.SystemPageShown = 1;
  while (MpuDataReady()) MpuReadByte();  // the acknowledges
}

// Wait-loop passes for `ms` milliseconds.
void Monitor(unsigned ms) {
  const uint64_t end = pc::Micros() + ms * 1000ull;
  while (pc::Micros() < end) {
    MidiInputMonitor();
    pc::Delay(1);
  }
}

// What the interrupt handler does with bytes from the card: into the ring.
void IntoRing(const Bytes& bytes) {
  for (uint8_t b : bytes) {
    mpuState.RingHead = static_cast<uint8_t>(mpuState.RingHead + 1);
    mpuState.ReceiveRing[mpuState.RingHead] = b;
  }
}

struct Case {
  const char* name;
  uint8_t fullThru;
  uint8_t currentPart;
  uint8_t channelOff;  // the current part switched off
  const char* input;
  bool straightIntoRing;          // bytes the card would not pass on
  std::vector<std::string> sent;  // what the module receives
  ImageChanges image;
  std::set<int> rows;  // text rows redrawn
  int noteHeld;        // -1: not looked at
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    ImageChanges changes;
    std::set<int> rows;
    uint8_t noteHeld = 0;
    const tktest::Outcome run = miditest::RunPc(
        [&] {
          StartMonitoring(c.fullThru, c.currentPart);
          if (c.channelOff) mpuState.CurrentChannel = 16;
          const Bytes image = ImageBytes(), screen = tktest::Pixels();
          if (c.straightIntoRing) {
            IntoRing(Hex(c.input));
          } else {
            pc::TheMachine().card->MidiInput(Hex(c.input));
          }
          Monitor(40);
          changes = Diff(image, ImageBytes());
          rows = ChangedRows(screen, tktest::Pixels());
          noteHeld = monitorState.NoteHeld;
        },
        kSim);
    SCOPED_TRACE(std::string(c.name) + ": " + c.input);
    ASSERT_EQ(run.code, 0) << run.LogText();
    std::vector<std::string> sent;
    for (const Bytes& m : miditest::MidiOut(run)) sent.push_back(HexText(m));
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(changes, c.image);
    EXPECT_EQ(rows, c.rows);
    if (c.noteHeld >= 0) {
      EXPECT_EQ(noteHeld, c.noteHeld);
    }
  }
}

TEST(InputMonitor, VolumeAndPanFollowTheKeyboard) {
  RunCases({
      // Re-sent on part 5's channel: part 5 takes the level, parts 1 and 3 keep theirs.
      {"volume 127, channel thru, part 5 selected",
       0,
       5,
       0,
       "B1 07 7F",
       false,
       {"B5 07 7F"},
       {{Level(5), 100}},
       {11},
       -1},
      // The card echoes it; every part on channel 2 follows, the rhythm part too.
      {"volume 64, full thru",
       1,
       5,
       0,
       "B1 07 40",
       false,
       {"B1 07 40"},
       {{Level(1), 48}, {Level(3), 48}, {Level(9), 48}},
       {3, 7, 19},
       -1},
      // Not re-sent for a part switched off; the selected part's level follows all the same.
      {"volume 0, the current part off", 0, 2, 1, "B1 07 00", false, {}, {{Level(2), 0}}, {5}, -1},
      {"pan 127, channel thru",
       0,
       5,
       0,
       "B1 0A 7F",
       false,
       {"B5 0A 7F"},
       {{Panpot(5), 14}},
       {},
       -1},
      {"pan 8, full thru",
       1,
       5,
       0,
       "B1 0A 08",
       false,
       {"B1 0A 08"},
       {{Panpot(1), 0}, {Panpot(3), 0}, {Panpot(9), 0}},
       {},
       -1},
      {"another controller", 1, 5, 0, "B1 01 7F", false, {"B1 01 7F"}, {}, {}, -1},
  });
}

TEST(InputMonitor, ProgramChangesAreMirroredUnlessAPartIsSelectedInChannelThru) {
  const ImageChanges parts1And3 = {{PartByte(1, 0), 1}, {PartByte(1, 1), 10}, {Program(1), 5},
                                   {PartByte(3, 0), 1}, {PartByte(3, 1), 10}, {Program(3), 5}};
  RunCases({
      {"channel thru, part 5 selected", 0, 5, 0, "C1 05", false, {}, {}, {}, -1},
      // Parts 1..8 only: the rhythm part on the same channel keeps its program.
      {"channel thru, the current part off", 0, 5, 1, "C1 05", false, {}, parts1And3, {3, 7}, -1},
      {"full thru", 1, 5, 0, "C1 05", false, {"C1 05"}, parts1And3, {3, 7}, -1},
  });
}

TEST(InputMonitor, NotesAreForwardedAndMarked) {
  RunCases({
      {"note on", 0, 5, 0, "91 3C 64", false, {"95 3C 64"}, {}, {11}, 1},
      {"note on, then velocity 0",
       0,
       5,
       0,
       "91 3C 64 91 3C 00",
       false,
       {"95 3C 64", "95 3C 00"},
       {},
       {},
       0},
      {"note on, then note off",
       0,
       5,
       0,
       "91 3C 64 81 3C 40",
       false,
       {"95 3C 64", "85 3C 40"},
       {},
       {},
       0},
      // A lone data byte pair after a note-on is another note-on.
      {"running status", 0, 5, 0, "91 3C 64 3E 50", true, {"95 3C 64", "95 3E 50"}, {}, {11}, 1},
      // Marks on the parts of the incoming channel when nothing is re-sent.
      {"note on, full thru", 1, 5, 0, "91 3C 64", false, {"91 3C 64"}, {}, {3, 7, 19}, 1},
      {"pitch bend and key pressure",
       0,
       5,
       0,
       "E1 00 50 A1 3C 20",
       false,
       {"E5 00 50", "A5 3C 20"},
       {},
       {},
       0},
      {"channel pressure", 0, 5, 0, "D1 33", false, {"D5 33"}, {}, {}, 0},
      {"channel pressure, full thru", 1, 5, 0, "D1 33", false, {"D1 33"}, {}, {}, 0},
  });
}

TEST(InputMonitor, InterruptedAndUnaskedInput) {
  RunCases({
      // Real-time bytes between the data bytes do not break the message.
      {"real time inside a note", 0, 5, 0, "91 F8 3C FE FA 64", true, {"95 3C 64"}, {}, {11}, 1},
      // A status byte where a data byte belongs ends the message unfinished.
      {"volume cut by a note", 0, 5, 0, "B1 07 91 3C 64", true, {"95 3C 64"}, {}, {11}, 1},
      {"program change cut by a note", 1, 5, 0, "C1 91 3C 64", true, {}, {}, {3, 7, 19}, 1},
      // Exclusive messages are read to their end and change nothing; the
      // card hands them on behind its mark FFh.
      {"exclusive, then a note",
       0,
       5,
       0,
       "F0 41 10 16 12 10 00 16 64 76 F7 91 3C 64",
       false,
       {"95 3C 64"},
       {},
       {11},
       1},
      {"exclusive cut by a note",
       0,
       5,
       0,
       "F0 41 10 16 12 91 3C 64",
       true,
       {"95 3C 64"},
       {},
       {11},
       1},
      // Data bytes before any status and after a system byte do nothing.
      {"lone data bytes", 0, 5, 0, "07 7F F6 3C 64", true, {}, {}, {}, 0},
  });
}

TEST(InputMonitor, AMessageCutShortIsDroppedAfterTheReadsBoundedWait) {
  uint64_t passMicros = 0;
  ImageChanges changes;
  uint8_t level5 = 0;
  const tktest::Outcome run = miditest::RunPc(
      [&] {
        StartMonitoring(0, 5);
        const Bytes image = ImageBytes();
        // The card hands on whole messages only: a status byte alone comes
        // from a card that stopped in the middle of one.
        IntoRing(Hex("B1"));
        const uint64_t start = pc::Micros();
        MidiInputMonitor();
        passMicros = pc::Micros() - start;
        changes = Diff(image, ImageBytes());
        // The wait goes on: a whole message afterwards is handled.
        pc::TheMachine().card->MidiInput(Hex("B1 07 7F"));
        Monitor(20);
        level5 = modelState.image.partSetup[4].outputLevel;
      },
      kSim);
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_GE(passMicros, 900'000u);
  EXPECT_LE(passMicros, 1'100'000u);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(level5, 100);
  std::vector<std::string> sent;
  for (const Bytes& m : miditest::MidiOut(run)) sent.push_back(HexText(m));
  EXPECT_EQ(sent, (std::vector<std::string>{"B5 07 7F"}));
}

TEST(InputMonitor, AWaitingKeyGoesToTheDispatcherFirstWhileKeysAreEnabled) {
  struct Seen {
    int16_t step;
    uint8_t level;
  };
  std::vector<Seen> seen;
  const tktest::Outcome run = miditest::RunPc(
      [&] {
        StartMonitoring(0, 5);
        pc::TheMachine().card->MidiInput(Hex("B1 07 7F"));
        pc::Delay(5);
        for (bool enabled : {true, false}) {
          // An Up key waiting with the MIDI input.
          pc::TheMachine().keyBuffer = {0, 0x48};
          editingState.KeysEnabled = enabled;
          editingState.PendingStep = 0;
          MidiInputMonitor();
          seen.push_back({editingState.PendingStep, modelState.image.partSetup[4].outputLevel});
        }
      },
      kSim);
  ASSERT_EQ(run.code, 0) << run.LogText();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].step, 1) << "the key first";
  EXPECT_EQ(seen[0].level, 80) << "the MIDI input waits for the next pass";
  EXPECT_EQ(seen[1].step, 0) << "keys are the menu's own";
  EXPECT_EQ(seen[1].level, 100);
}

TEST(InputMonitor, TheEditorsHearOfAProgramChangeOfTheirPart) {
  struct ProgramCase {
    uint8_t editorOpen, currentPart;
    uint8_t changed;
  };
  const ProgramCase cases[] = {{1, 3, 1}, {1, 5, 0}, {0, 3, 0}};
  for (const ProgramCase& c : cases) {
    uint8_t changed = 9;
    const tktest::Outcome run = miditest::RunPc(
        [&] {
          StartMonitoring(1, c.currentPart);
          monitorState.PartEditorOpen = c.editorOpen;
          pc::TheMachine().card->MidiInput(Hex("C1 05"));
          Monitor(10);
          changed = monitorState.PartProgramChanged;
        },
        kSim);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(changed, c.changed) << "editor open " << int(c.editorOpen) << " part "
                                  << int(c.currentPart);
  }
}

// The SYSTEM menu's wait with its blinking part cursor, the card on a link
// whose notes arrive at set times: each thru copy leaves the card within the
// note's wire time in (3 bytes, 0.96 ms) and out (0.96 ms) and 1 ms more,
// whatever the phase of the note against the wait's 1 ms passes.
TEST(InputMonitor, AThruCopyLeavesWithinTheWireTimesAndAMillisecond) {
  constexpr uint64_t kWireMicros = 3 * pc::kMidiByteMicros;
  std::shared_ptr<miditest::LinkScript> link;
  std::vector<uint64_t> arrivals;
  const tktest::Outcome run = tktest::Run("vga", "wait 3000\nkey Esc\n", [&] {
    link = miditest::PlugScriptedCard();
    StartMonitoring(0, 5);
    DefineWindow(22, 0, 0, 1, toolkitState.CellHeight);
    link->sent.clear();
    // Notes 50 ms apart, each 90 µs later in the wait's millisecond than the one before.
    for (int i = 0; i < 40; ++i) {
      arrivals.push_back(pc::Micros() + 100'000 + i * 50'090);
      link->arriving.push_back({arrivals.back(), Hex(i % 2 ? "81 3C 40" : "91 3C 64")});
    }
    WaitCommandKey(22);
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  ASSERT_EQ(link->sent.size(), arrivals.size()) << run.LogText();
  uint64_t longest = 0, total = 0;
  for (size_t i = 0; i < arrivals.size(); ++i) {
    EXPECT_EQ(HexText(link->sent[i].second), i % 2 ? "85 3C 40" : "95 3C 64");
    const uint64_t delay = link->sent[i].first - arrivals[i];
    EXPECT_LE(delay, 2 * kWireMicros + 1000) << "note " << i;
    longest = std::max(longest, delay);
    total += delay;
  }
  std::printf("thru delay in the menu wait (virtual time): mean %.2f ms, longest %.2f ms\n",
              total / 1000.0 / static_cast<double>(arrivals.size()), longest / 1000.0);
}

}  // namespace

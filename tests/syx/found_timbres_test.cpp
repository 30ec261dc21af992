// Every distinct timbre of a file, with its place: memory slots and the
// parts' timbre temporary areas, from .syx, MIDI and RIFF MIDI files.
#include "syx/found_timbres.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/syx/midi_file_builder.h"
#include "tests/syx/syx_harness.h"

namespace {

using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::operator+=;
using syxtest::Timbre;
using namespace syxtest::smf;

struct Expected {
  TimbrePlace place;
  unsigned number;  // slot or part
  size_t message;   // index of the message that completed it (or wrote the slot last)
  Bytes bytes;
};

std::string Describe(const FoundTimbres& f) {
  std::string text;
  for (const FoundTimbre& t : f.timbres)
    text += std::string(t.place == TimbrePlace::MemorySlot ? "slot " : "part ") +
            std::to_string(t.place == TimbrePlace::MemorySlot ? t.slot : t.part) + " at " +
            std::to_string(t.offset) + " " + std::string(t.bytes.begin(), t.bytes.begin() + 10) +
            "\n";
  for (const SyxNote& n : f.notes)
    text += "note " + std::to_string(n.offset) + (n.skipped ? " skipped: " : ": ") + n.text + "\n";
  return text;
}

// The same messages as a .syx, as a MIDI file (one event each, a note
// between them), and as a RIFF MIDI file give the same timbres, each at the
// offset of its message in that file. Three timbres go one after the other
// into part 1's temporary area, one of them twice; one into part 2 in two
// messages, the second completing it; a memory slot is written twice, the
// later timbre left in it.
TEST(FoundTimbres, EveryDistinctTimbreAtItsPlaceInEachKindOfFile) {
  std::mt19937 random(3);
  std::vector<Bytes> t;
  for (unsigned n = 0; n < 6; ++n) t.push_back(Timbre(n, random));
  const std::vector<Bytes> messages = {
      Dt1Message(0x04, 0, t[0]),                                           // part 1: A
      Dt1Message(0x08, 5 * 256, t[4]),                                     // slot 6, overwritten
      Dt1Message(0x04, 0, t[1]),                                           // part 1: B
      Dt1Message(0x04, 246, Bytes(t[3].begin(), t[3].begin() + 100)),      // part 2, first half
      Dt1Message(0x04, 0, t[0]),                                           // part 1: A again
      Dt1Message(0x04, 246 + 100, Bytes(t[3].begin() + 100, t[3].end())),  // part 2 whole
      Dt1Message(0x04, 0, t[2]),                                           // part 1: C
      Dt1Message(0x08, 5 * 256, t[5]),                                     // slot 6: F
      Dt1Message(0x20, 0, {'H', 'e', 'l', 'l', 'o'}),                      // the display
  };
  const std::vector<Expected> expected = {
      {TimbrePlace::MemorySlot, 6, 7, t[5]},    {TimbrePlace::TemporaryArea, 1, 0, t[0]},
      {TimbrePlace::TemporaryArea, 1, 2, t[1]}, {TimbrePlace::TemporaryArea, 2, 5, t[3]},
      {TimbrePlace::TemporaryArea, 1, 6, t[2]},
  };

  Bytes syx;
  std::vector<size_t> syxAt;
  Track track;
  for (const Bytes& m : messages) {
    syxAt.push_back(syx.size());
    syx += m;
    track.At(0, {0x90, 0x3C, 0x40}).Exclusive(10, m);
  }
  const Bytes midi = MidiFile(0, {track.End()});
  // In the MIDI file: the header (14), the track's (8), then each event: a
  // note (4 bytes), the delta (1), the F0; the length takes two bytes from
  // 128 bytes on.
  std::vector<size_t> midiAt;
  for (size_t i = 0, at = 22; i < messages.size(); ++i) {
    midiAt.push_back(at + 5);
    at += 5 + 1 + (messages[i].size() - 1 > 127 ? 2 : 1) + messages[i].size() - 1;
  }
  const size_t rmidHeaders = 12 + 8 + 10 + 8;

  struct Case {
    const char* name;
    std::string path;
    Bytes file;
    std::vector<size_t> at;  // each message's offset in the file
  };
  std::vector<size_t> rmidAt;
  for (size_t at : midiAt) rmidAt.push_back(at + rmidHeaders);
  const std::vector<Case> cases = {
      {".syx", "game.syx", syx, syxAt},
      {"MIDI file", "game.MID", midi, midiAt},
      {"RMID under the name .mid", "game.mid", Rmid(midi), rmidAt},
      {"RMID by its first bytes", "game", Rmid(midi), rmidAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.at.size(); ++i) ASSERT_EQ(c.file[c.at[i]], 0xF0) << "message " << i;
    FoundTimbres found;
    std::string error;
    ASSERT_TRUE(FindTimbres(c.path, c.file.data(), c.file.size(), found, error)) << error;
    ASSERT_EQ(found.timbres.size(), expected.size()) << Describe(found);
    for (size_t i = 0; i < expected.size(); ++i) {
      const FoundTimbre& got = found.timbres[i];
      const Expected& e = expected[i];
      EXPECT_EQ(got.place, e.place) << i << "\n" << Describe(found);
      EXPECT_EQ(e.place == TimbrePlace::MemorySlot ? got.slot : got.part, e.number) << i;
      EXPECT_EQ(got.offset, c.at[e.message]) << i << "\n" << Describe(found);
      EXPECT_EQ(Bytes(got.bytes.begin(), got.bytes.end()), e.bytes) << i;
    }
    // The display is told, and is no fault.
    ASSERT_EQ(found.notes.size(), 1u) << Describe(found);
    EXPECT_EQ(found.notes[0].offset, c.at[8]);
    EXPECT_NE(found.notes[0].text.find("\"Hello\""), std::string::npos) << found.notes[0].text;
    EXPECT_FALSE(found.AnySkipped());
  }
}

// A temporary area changed after it held a whole timbre gives the changed
// timbre too, at the last message; an area never whole gives a note, and so
// does a memory slot; a reset leaves what the areas held before it.
TEST(FoundTimbres, ChangedIncompleteAndResetAreas) {
  std::mt19937 random(8);
  const Bytes a = Timbre(0, random), b = Timbre(1, random);
  Bytes changed = a;
  changed[20] = uint8_t((changed[20] + 1) % 100);
  struct Case {
    const char* name;
    std::vector<Bytes> messages;
    std::vector<std::pair<unsigned, size_t>> parts;  // part, completing message
    std::vector<Bytes> bytes;
    std::vector<std::string> notes;  // fragments, in order
  };
  const Case cases[] = {
      {"a changed byte",
       {Dt1Message(0x04, 0, a), Dt1Message(0x04, 20, {changed[20]})},
       {{1, 0}, {1, 1}},
       {a, changed},
       {}},
      {"changed back as it was",
       {Dt1Message(0x04, 0, a), Dt1Message(0x04, 20, {a[20]})},
       {{1, 0}},
       {a},
       {}},
      {"part 3 never whole, slot 2 half written",
       {Dt1Message(0x04, 2 * 246, Bytes(b.begin(), b.begin() + 200)),
        Dt1Message(0x08, 256, Bytes(b.begin(), b.begin() + 123))},
       {},
       {},
       {"the timbre of part 3 is incomplete (200 of its 246 bytes)",
        "memory timbre 2 is incomplete (123 of its 246 bytes)"}},
      {"a reset after a whole timbre",
       {Dt1Message(0x04, 0, a), Dt1Message(0x7F, 0, {0}), Dt1Message(0x04, 0, {1, 2})},
       {{1, 0}},
       {a},
       {"a reset of all parameters", "the timbre of part 1 is incomplete (2 of its 246 bytes)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes syx;
    std::vector<size_t> at;
    for (const Bytes& m : c.messages) at.push_back(syx.size()), syx += m;
    FoundTimbres found;
    std::string error;
    ASSERT_TRUE(FindTimbres("x.syx", syx.data(), syx.size(), found, error));
    ASSERT_EQ(found.timbres.size(), c.parts.size()) << Describe(found);
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(found.timbres[i].place, TimbrePlace::TemporaryArea);
      EXPECT_EQ(found.timbres[i].part, c.parts[i].first);
      EXPECT_EQ(found.timbres[i].offset, at[c.parts[i].second]) << Describe(found);
      EXPECT_EQ(Bytes(found.timbres[i].bytes.begin(), found.timbres[i].bytes.end()), c.bytes[i]);
    }
    ASSERT_EQ(found.notes.size(), c.notes.size()) << Describe(found);
    for (size_t i = 0; i < c.notes.size(); ++i)
      EXPECT_NE(found.notes[i].text.find(c.notes[i]), std::string::npos) << Describe(found);
  }
}

// Files that are no MIDI file to read are refused with the reason; a .syx of
// noise is read, and says what it skipped.
TEST(FoundTimbres, UnreadableFilesAreRefused) {
  Bytes wave{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  Bytes noData{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'};
  struct Case {
    const char* name;
    std::string path;
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {"a wave file named .rmi", "a.rmi", wave, "a RIFF file of form WAVE"},
      {"RMID without data", "a.rmi", noData, "without its data chunk"},
      {"no MThd in a .mid", "a.mid", Bytes{1, 2, 3, 4, 5}, "not a Standard MIDI File"},
  };
  for (const Case& c : cases) {
    FoundTimbres found;
    std::string error;
    EXPECT_FALSE(FindTimbres(c.path, c.file.data(), c.file.size(), found, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  const Bytes noise{0x90, 0x3C, 0x40};
  FoundTimbres found;
  std::string error;
  ASSERT_TRUE(FindTimbres("n.syx", noise.data(), noise.size(), found, error));
  EXPECT_TRUE(found.timbres.empty());
  EXPECT_TRUE(found.AnySkipped());
}

// MIDI and RIFF MIDI files cut short or with bytes changed at random: read
// without a crash or a hang, every note's offset inside the file, every
// timbre's place one the file has.
TEST(FoundTimbres, DamagedMidiFilesAreReadWithoutACrash) {
  std::mt19937 random(77);
  Track one, two;
  for (unsigned n = 0; n < 6; ++n) {
    one.At(3, {0x90, uint8_t(60 + n), 0x40}).At(2, {0x3C, 0x00});
    one.Exclusive(1, Dt1Message(n % 2 ? 0x04 : 0x08, n * 256 % 1968, Timbre(n, random)));
    two.At(1, {0xFF, 0x01, 0x02, 'h', 'i'}).Exclusive(2, Dt1Message(0x20, 0, {'A'}));
  }
  const Bytes good = MidiFile(1, {one.End(), two.End()});
  for (int round = 0; round < 300; ++round) {
    Bytes file(good.begin(), good.begin() + std::ptrdiff_t(random() % (good.size() + 1)));
    for (int n = int(random() % 6); n > 0 && !file.empty(); --n)
      file[random() % file.size()] = uint8_t(random());
    if (round % 3 == 0) file = Rmid(file);
    FoundTimbres found;
    std::string error;
    if (!FindTimbres("song.mid", file.data(), file.size(), found, error)) continue;
    for (const SyxNote& n : found.notes)
      EXPECT_TRUE(n.offset < file.size() || n.offset == kWholeFile) << n.text;
    for (const FoundTimbre& t : found.timbres) {
      EXPECT_LT(t.offset, file.size());
      EXPECT_TRUE(t.place == TimbrePlace::MemorySlot ? t.slot >= 1 && t.slot <= 64
                                                     : t.part >= 1 && t.part <= 8);
    }
  }
}

}  // namespace

// timbrist-syx import of Standard MIDI Files: the exclusive events of format 0
// and format 1 files taken as a .syx stream is, and each fault of the file's
// layout reported with its offset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "syx/syx_cli.h"
#include "tests/scratch_folder.h"
#include "tests/syx/midi_file_builder.h"
#include "tests/syx/syx_harness.h"

namespace {

namespace fs = std::filesystem;
using syxtest::Bytes;
using syxtest::Dt1Message;
using syxtest::operator+=;
using namespace syxtest::smf;

class SmfImport : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const Bytes& bytes) const { scratch_.Write(name, bytes); }
  Bytes Read(const std::string& name) const { return scratch_.Read(name); }
  int Import(const std::string& in, const std::string& outName) {
    out.str(""), err.str("");
    fs::remove(Path(outName));
    return SyxMain({"import", Path(in), Path(outName)}, out, err);
  }

  std::ostringstream out, err;

 private:
  testfiles::ScratchFolder scratch_;
};

// Four timbres for timbre memory slots 1..4, and a part set-up message.
struct Messages {
  std::vector<Bytes> timbres;
  Bytes partSetUp = Dt1Message(0x03, 0x0000, {0x00, 0x05, 0x18, 0x32, 0x0C, 0x00, 0x01});
  Messages() {
    std::mt19937 random(7);
    for (unsigned n = 0; n < 4; ++n)
      timbres.push_back(Dt1Message(0x08, n * 256, syxtest::Timbre(n, random)));
  }
};

// Format 0 and format 1 files written here against the .syx of the same
// messages in time order: the same file written, the same summary and exit
// code. The format 1 file spreads the messages over tracks whose times
// interleave (a later track's message comes first, one slot is written twice
// and the later write must win), and one timbre goes as an F0 packet
// continued by F7 events, with channel and meta events between them.
TEST_F(SmfImport, FormatZeroAndOneGiveWhatTheSyxOfTheirMessagesGives) {
  const Messages m;
  Bytes renamed = m.timbres[1];  // slot 2 again, with another name
  renamed[8] = 'X';
  renamed[renamed.size() - 2] =
      uint8_t((renamed[renamed.size() - 2] - ('X' - m.timbres[1][8])) & 0x7F);
  const Bytes& packet = m.timbres[2];
  const Bytes first(packet.begin(), packet.begin() + 100),
      second(packet.begin() + 100, packet.begin() + 200), last(packet.begin() + 200, packet.end());

  struct Case {
    const char* name;
    Bytes file;
    Bytes syx;  // the same messages in the order the file plays them
    std::string out;
  };
  Bytes inOrder = m.timbres[0];
  inOrder += m.timbres[1];
  inOrder += packet;
  inOrder += renamed;
  inOrder += m.timbres[3];
  inOrder += m.partSetUp;

  Track zero;
  zero.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})  // tempo
      .Exclusive(0, m.timbres[0])
      .At(10, {0x90, 0x3C, 0x64})
      .At(5, {0x3E, 0x64})  // running status
      .Exclusive(0, m.timbres[1]);
  zero.Exclusive(20, first)
      .At(0, {0xC1, 0x05})
      .Escape(3, second)
      .At(1, {0xFF, 0x01, 0x02, 'h', 'i'})
      .Escape(3, last);
  zero.Exclusive(10, renamed)
      .Exclusive(0, m.timbres[3])
      .At(0, {0x80, 0x3C, 0x00})
      .Exclusive(1, m.partSetUp)
      .End();

  // The same times over three tracks: conductor (meta only), then two.
  Track conductor, one, two;
  conductor.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
      .At(100, {0xFF, 0x58, 0x04, 4, 2, 24, 8})
      .End();
  one.At(15, {0x90, 0x3C, 0x64})
      .Exclusive(0, m.timbres[1])
      .Exclusive(30, renamed)
      .At(0, {0x3C, 0x00})
      .End();
  two.Exclusive(0, m.timbres[0]).Exclusive(35, first).Escape(3, second).Escape(3, last);
  two.Exclusive(5, m.timbres[3]).At(0, {0xB0, 0x07, 0x64}).Exclusive(1, m.partSetUp).End();

  const std::vector<Case> cases = {
      {"format 0", MidiFile(0, {zero}), inOrder, "a.BNK"},
      {"format 1", MidiFile(1, {conductor, one, two}), inOrder, "b.MTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("song.mid", c.file);
    Write("song.syx", c.syx);
    const int fromSyx = Import("song.syx", "from-syx-" + c.out);
    const std::string syxSummary = out.str().substr(out.str().find(": ", 14) + 2);
    const int fromMidi = Import("song.mid", c.out);
    EXPECT_EQ(fromMidi, fromSyx) << err.str();
    EXPECT_EQ(fromMidi, c.out == "a.BNK" ? kSyxSomethingSkipped : kSyxAllUsed) << err.str();
    EXPECT_EQ(out.str().substr(out.str().find(": ", 14) + 2), syxSummary);
    ASSERT_FALSE(Read(c.out).empty()) << err.str();
    EXPECT_EQ(Read(c.out), Read("from-syx-" + c.out));
  }
  // The name the later write gave slot 2 is in the bank.
  const Bytes bank = Read("a.BNK");
  const std::string text(bank.begin(), bank.end());
  EXPECT_NE(text.find("XIMBRE1001"), std::string::npos);
  EXPECT_EQ(text.find("TIMBRE1001"), std::string::npos);
}

// A problem of the exclusive messages themselves is reported at its offset in
// the MIDI file, as for a .syx: a damaged checksum in a timbre of track 2.
TEST_F(SmfImport, AMessagesFaultIsToldAtItsOffsetInTheFile) {
  const Messages m;
  Bytes damaged = m.timbres[1];
  damaged[50] ^= 1;
  Track one, two;
  one.Exclusive(0, m.timbres[0]).End();
  two.At(0, {0xFF, 0x03, 0x01, 'x'}).Exclusive(0, damaged).End();
  const Bytes file = MidiFile(1, {one, two});
  Write("bad.mid", file);
  EXPECT_EQ(Import("bad.mid", "bad.BNK"), kSyxSomethingSkipped);
  // Header 14, track 1 8 + (1 + 1 + 2 + 255 + 4), track 2's header 8, then
  // the meta event's delta and 4 bytes, the F0's delta: its F0 at 299.
  const size_t at = 14 + 8 + 263 + 8 + 5 + 1;
  ASSERT_EQ(file[at], 0xF0);
  EXPECT_NE(err.str().find("bad.mid: byte 299 (12Bh): checksum"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("1 timbre"), std::string::npos) << out.str();
}

// Faults of the file's layout: each told with the offset where it lies, the
// rest of its track (or file) passed over unless an event follows that can
// only be one, what came before it used.
TEST_F(SmfImport, LayoutFaultsAreToldWithTheirOffsets) {
  const Messages m;
  // A note on (whose running status one case continues), then the slot 1 timbre.
  Track good;
  good.At(0, {0x90, 0x3C, 0x40}).Exclusive(0, m.timbres[0]);
  const size_t afterGood = 14 + 8 + good.bytes.size();
  const std::string goodThere = std::to_string(good.bytes.size() + 3);

  auto withGood = [&](const Bytes& rest, uint32_t length = 0) {
    Bytes body = good.bytes;
    body += rest;
    Bytes file = Header(0, 1);
    file += Chunk("MTrk", body, length ? length : uint32_t(body.size()));
    return file;
  };
  struct Case {
    const char* name;
    Bytes file;
    int code;
    size_t offset;         // SIZE_MAX: no offset
    std::string fragment;  // of the note or the error
  };
  Bytes cutHeader = withGood({0x00, 0xFF, 0x2F, 0x00});
  cutHeader += Bytes{'M', 'T', 'r', 'k', 0x00};
  Bytes twoTracksNamed = withGood({0x00, 0xFF, 0x2F, 0x00});
  twoTracksNamed[11] = 2;
  Bytes format2 = withGood({});
  format2[9] = 2;
  Bytes shortHeader = Chunk("MThd", {0, 0, 0, 1});
  const std::vector<Case> cases = {
      {"a chunk header cut off at the end", cutHeader, kSyxSomethingSkipped, afterGood + 4,
       "5 bytes at the file's end, too few for a chunk"},
      {"a track's length past the file's end", withGood({0x00, 0x90, 0x3C}, 400),
       kSyxSomethingSkipped, 14,
       "chunk MTrk of 400 bytes runs past the file's end (" + goodThere + " there)"},
      {"an exclusive event's length past the track's end",
       withGood({0x00, 0xF0, 0x81, 0x00, 0x41, 0x10}), kSyxSomethingSkipped, afterGood + 1,
       "exclusive event F0h of 128 bytes runs past the track's end (2 there)"},
      {"a data byte with no running status",
       [&] {
         Track t;
         t.At(0, {0x3C, 0x40}).Exclusive(0, m.timbres[0]);
         Bytes f = Header(0, 1);
         f += t.Chunked();
         return f;
       }(),
       kSyxSomethingSkipped, 14 + 8 + 1,
       "data byte 3Ch with no running status in effect, where an event's status belongs; 4 bytes "
       "passed over, read on from the next event (status byte F0h)"},
      {"running status across an exclusive event", withGood({0x00, 0x3C, 0x40}), kSyxAllUsed,
       afterGood + 1, "read with the running status 90h"},
      {"a meta event past the track's end", withGood({0x00, 0xFF, 0x01, 0x10, 'a'}),
       kSyxSomethingSkipped, afterGood + 1,
       "meta event 01h of 16 bytes runs past the track's end (1 there)"},
      {"a meta event cut off by the track's end", withGood({0x00, 0xFF}), kSyxSomethingSkipped,
       afterGood + 1, "a meta event cut off by the track's end"},
      {"a channel event cut off", withGood({0x00, 0x90, 0x3C}), kSyxSomethingSkipped, afterGood,
       "a channel event cut off by the track's end"},
      {"a status byte inside a channel event", withGood({0x00, 0x90, 0x3C, 0x80, 0x00}),
       kSyxSomethingSkipped, afterGood + 3, "status byte 80h inside a channel event's data"},
      {"a status byte that begins no event", withGood({0x00, 0xF4, 0x00}), kSyxSomethingSkipped,
       afterGood + 1, "status byte F4h begins no event of a MIDI file"},
      {"a delta time of five bytes", withGood({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}),
       kSyxSomethingSkipped, afterGood, "a delta time longer than four bytes"},
      {"fewer tracks than the header names", twoTracksNamed, kSyxSomethingSkipped, 8,
       "the header names 2 track(s); the file holds 1"},
      {"format 2", format2, kSyxNothingUsable, SIZE_MAX, "format 2"},
      {"a header too short", shortHeader, kSyxNothingUsable, SIZE_MAX, "header chunk is cut off"},
      {"no MThd in a .mid", Bytes(m.timbres[0]), kSyxNothingUsable, SIZE_MAX,
       "not a Standard MIDI File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("fault.mid", c.file);
    EXPECT_EQ(Import("fault.mid", "fault.BNK"), c.code) << err.str();
    std::string expected = c.fragment;
    if (c.offset != SIZE_MAX) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "%zXh", c.offset);
      expected = "fault.mid: byte " + std::to_string(c.offset) + " (" + hex + "): ";
      EXPECT_NE(err.str().find(expected), std::string::npos) << "at " << c.offset << "\n"
                                                             << err.str();
      expected = c.fragment;
    }
    EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
    EXPECT_EQ(fs::exists(Path("fault.BNK")), c.code != kSyxNothingUsable);
    if (c.code != kSyxNothingUsable) {
      EXPECT_NE(out.str().find("1 timbre"), std::string::npos) << out.str();
    }
  }
}

// A MIDI file without exclusive events gives nothing to write, and says so.
TEST_F(SmfImport, AFileOfNotesOnlyHasNothingForTheModule) {
  Track t;
  t.At(0, {0x90, 0x3C, 0x64}).At(480, {0x80, 0x3C, 0x00}).End();
  Write("notes.midi", MidiFile(0, {t}));
  EXPECT_EQ(Import("notes.midi", "notes.MTS"), kSyxNothingUsable);
  EXPECT_NE(err.str().find("no exclusive events in its 1 track(s)"), std::string::npos)
      << err.str();
  EXPECT_FALSE(fs::exists(Path("notes.MTS")));
}

// Timbre memory slot 1's message with its name's first letter made `letter`
// (the checksum mended with it).
Bytes NamedFirst(const Bytes& timbre, char letter) {
  Bytes out = timbre;
  out[8] = uint8_t(letter);
  out[out.size() - 2] = uint8_t((timbre[out.size() - 2] - (letter - timbre[8])) & 0x7F);
  return out;
}

// Channel pressure carries one data byte, with or without running status;
// events of two tracks at the same tick go in the order of the tracks,
// whatever their places in their tracks: slot 1 written at tick 60 by track
// 1 (its second exclusive event) and by track 2 (its first) keeps track 2's.
TEST_F(SmfImport, ChannelPressureHasOneDataByteAndATicksEventsGoInTrackOrder) {
  const Messages m;
  const Bytes early = NamedFirst(m.timbres[0], 'A'), late = NamedFirst(m.timbres[0], 'B');
  Track pressure;
  pressure.At(0, {0xD1, 0x40})
      .Exclusive(0, m.timbres[1])
      .At(2, {0x20})  // running status: pressure again
      .Exclusive(0, m.timbres[2])
      .End();
  Track first, second;
  first.Exclusive(0, m.timbres[3]).At(0, {0x90, 0x3C, 0x64}).At(20, {0x3C, 0x00});
  first.At(20, {0xC1, 0x05}).Exclusive(20, early).End();
  second.Exclusive(60, late).End();
  struct Case {
    const char* name;
    Bytes file;
    Bytes syx;  // the messages in the order the file plays them
  };
  Bytes pressureSyx = m.timbres[1];
  pressureSyx += m.timbres[2];
  Bytes tracksSyx = m.timbres[3];
  tracksSyx += early;
  tracksSyx += late;
  const Case cases[] = {
      {"channel pressure", MidiFile(0, {pressure}), pressureSyx},
      {"the same tick in two tracks", MidiFile(1, {first, second}), tracksSyx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("song.mid", c.file);
    Write("song.syx", c.syx);
    EXPECT_EQ(Import("song.syx", "from-syx.BNK"), kSyxAllUsed) << err.str();
    EXPECT_EQ(Import("song.mid", "song.BNK"), kSyxAllUsed) << err.str();
    ASSERT_FALSE(Read("song.BNK").empty()) << err.str();
    EXPECT_EQ(Read("song.BNK"), Read("from-syx.BNK"));
  }
  const Bytes bank = Read("song.BNK");
  EXPECT_EQ(bank[0], 'B') << "slot 1 as track 2 wrote it";
}

}  // namespace

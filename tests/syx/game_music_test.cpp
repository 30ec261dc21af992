// timbrist-syx import of what game music holds: timbre after timbre into a
// part's temporary area, RIFF MIDI files, text for the module's display,
// messages for several device IDs, tracks with faults of their layout; the
// report and the exit code of the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
using syxtest::Timbre;
using namespace syxtest::smf;

class GameMusic : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  void Write(const std::string& name, const Bytes& bytes) const { scratch_.Write(name, bytes); }
  Bytes Read(const std::string& name) const { return scratch_.Read(name); }
  // The real program; its report in err, its summary in out.
  int Run(const std::string& in, const std::string& outName, const std::string& more = "") {
    fs::remove(Path(outName));
    const std::string command = std::string(TIMBRIST_BINARY_DIR) + "/timbrist-syx import " +
                                Path(in) + " " + Path(outName) + more + " >" + Path("out.txt") +
                                " 2>" + Path("err.txt");
    const int status = std::system(command.c_str());
    out = ReadText("out.txt");
    err = ReadText("err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string ReadText(const std::string& name) const {
    const Bytes b = Read(name);
    return std::string(b.begin(), b.end());
  }
  // "game.mid: byte 22 (16h): "
  std::string At(const std::string& file, size_t offset) const {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%zXh", offset);
    return Path(file) + ": byte " + std::to_string(offset) + " (" + hex + "): ";
  }
  Bytes BankTimbre(const std::string& bank, unsigned slot) const {
    const Bytes b = Read(bank);
    if (b.size() != 16384) return {};
    return Bytes(b.begin() + (slot - 1) * 256, b.begin() + (slot - 1) * 256 + 246);
  }

  std::string out, err;

 private:
  testfiles::ScratchFolder scratch_;
};

// Three timbres one after the other into part 1's temporary area, one into
// part 2's: each goes to a slot of its own, and the report names the message
// of each. The first of a part goes to the slot of its number (or from
// --slot on); the further ones to the next free slots, past the memory
// timbre in slot 3.
TEST_F(GameMusic, TimbresIntoATemporaryAreaOneAfterTheOther) {
  std::mt19937 random(21);
  std::vector<Bytes> t;
  for (unsigned n = 0; n < 5; ++n) t.push_back(Timbre(n, random));
  const std::vector<Bytes> messages = {
      Dt1Message(0x08, 2 * 256, t[4]),  // memory timbre 3
      Dt1Message(0x04, 0, t[0]),        // part 1
      Dt1Message(0x04, 0, t[1]),        // part 1 again
      Dt1Message(0x04, 246, t[3]),      // part 2
      Dt1Message(0x04, 0, t[1]),        // part 1: the same as before
      Dt1Message(0x04, 0, t[2]),        // part 1, a third
  };
  Bytes syx;
  std::vector<size_t> at;
  for (const Bytes& m : messages) at.push_back(syx.size()), syx += m;
  Write("game.syx", syx);

  struct Case {
    std::string more;
    std::vector<std::pair<unsigned, size_t>> slots;     // slot, timbre
    std::vector<std::pair<size_t, std::string>> lines;  // message, text
  };
  const Case cases[] = {
      {"",
       {{3, 4}, {1, 0}, {2, 3}, {4, 1}, {5, 2}},
       {{1, "the timbre of part 1 goes to slot 1"},
        {2, "the 2nd timbre of part 1 goes to slot 4"},
        {3, "the timbre of part 2 goes to slot 2"},
        {5, "the 3rd timbre of part 1 goes to slot 5"}}},
      {" --slot 63",
       {{3, 4}, {63, 0}, {64, 3}, {1, 1}, {2, 2}},
       {{1, "the timbre of part 1 goes to slot 63"},
        {2, "the 2nd timbre of part 1 goes to slot 1"},
        {3, "the timbre of part 2 goes to slot 64"},
        {5, "the 3rd timbre of part 1 goes to slot 2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("import" + c.more);
    EXPECT_EQ(Run("game.syx", "game.BNK", c.more), kSyxAllUsed) << err;
    EXPECT_NE(out.find("5 timbres"), std::string::npos) << out;
    for (const auto& [slot, timbre] : c.slots)
      EXPECT_EQ(BankTimbre("game.BNK", slot), t[timbre]) << "slot " << slot;
    std::string expected;
    for (const auto& [message, text] : c.lines)
      expected += At("game.syx", at[message]) + text + "\n";
    EXPECT_EQ(err, expected);
  }
}

// A RIFF MIDI file is read for the MIDI file it holds, at the offsets of the
// RIFF file; a RIFF file of another form is refused with the reason.
TEST_F(GameMusic, RiffMidiFilesAreUnwrapped) {
  std::mt19937 random(22);
  const Bytes timbre = Dt1Message(0x08, 0, Timbre(1, random));
  Bytes damaged = Dt1Message(0x08, 256, Timbre(2, random));
  damaged[40] ^= 1;
  char found[4], belongs[4];
  std::snprintf(found, sizeof found, "%02Xh", damaged[damaged.size() - 2]);
  std::snprintf(belongs, sizeof belongs, "%02Xh",
                miditest::Checksum(Bytes(damaged.begin() + 5, damaged.end() - 2)));
  Track track;
  track.At(0, {0x90, 0x3C, 0x40}).Exclusive(0, timbre).Exclusive(0, damaged).End();
  const Bytes midi = MidiFile(0, {track});
  const Bytes rmid = Rmid(midi);
  for (const char* name : {"song.rmi", "SONG.RMI", "song.mid"}) {
    SCOPED_TRACE(name);
    Write(name, rmid);
    EXPECT_EQ(Run(name, "song.BNK"), kSyxSomethingSkipped) << err;
    EXPECT_NE(out.find("1 timbre"), std::string::npos) << out;
    // The damaged message's F0 in the RIFF file: its headers (38 bytes), the
    // MIDI file's (22), the note, the first event (1 + 3 + 255).
    const size_t damagedAt = 38 + 22 + 4 + 259 + 1;
    ASSERT_EQ(rmid[damagedAt], 0xF0);
    EXPECT_EQ(err, At(name, damagedAt) + "checksum " + found + " where " + belongs +
                       " belongs: the message is damaged; skipped\n");
  }
  Bytes wave = rmid;
  std::copy_n("WAVE", 4, wave.begin() + 8);
  Write("sound.rmi", wave);
  EXPECT_EQ(Run("sound.rmi", "sound.BNK"), kSyxNothingUsable);
  EXPECT_NE(err.find("a RIFF file of form WAVE, not a MIDI file (RMID)"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Path("sound.BNK")));
}

// Text for the module's display and messages for several device IDs are
// told in one line each and leave the exit code 0.
TEST_F(GameMusic, DisplayTextAndDeviceIdsAreToldWithoutAFault) {
  std::mt19937 random(23);
  const Bytes timbre = Dt1Message(0x08, 0, Timbre(1, random));
  const Bytes hello = Dt1Message(0x20, 0, {' ', 'H', 'E', 'L', 'L', 'O', ' '});
  const Bytes again = Dt1Message(0x20, 0, {'B', 'Y', 'E'}, 0x11);
  struct Case {
    const char* name;
    std::vector<Bytes> messages;
    std::vector<std::pair<size_t, std::string>> lines;  // message (SIZE_MAX: none), text
  };
  const Case cases[] = {
      {"two display messages",
       {hello, timbre, Dt1Message(0x20, 0, {'B', 'Y', 'E'})},
       {{0,
         "2 message(s) to the module's display (area 20), the first showing \" HELLO\": shown "
         "on the module, kept in no file"}}},
      {"device IDs 10h and 11h",
       {timbre, again, Dt1Message(0x08, 256, Timbre(2, random), 0x11),
        Dt1Message(0x10, 0, {40}, 0x10)},
       {{1,
         "1 message(s) to the module's display (area 20), the first showing \"BYE\": shown on "
         "the module, kept in no file"},
        {SIZE_MAX,
         "data sets for 2 device IDs, messages each: 10h (2), 11h (2); all were read as for one "
         "module"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes syx;
    std::vector<size_t> at;
    for (const Bytes& m : c.messages) at.push_back(syx.size()), syx += m;
    Write("game.syx", syx);
    EXPECT_EQ(Run("game.syx", "game.MTS"), kSyxAllUsed) << err;
    EXPECT_FALSE(Read("game.MTS").empty());
    std::string expected;
    for (const auto& [message, text] : c.lines)
      expected += (message == SIZE_MAX ? Path("game.syx") + ": " : At("game.syx", at[message])) +
                  text + "\n";
    EXPECT_EQ(err, expected);
  }
}

// A fault inside a track: reading goes on at the next event that can only be
// one, and the timbre after the fault is used; the note says how many bytes
// were passed over. A status byte after another status byte (a delta time's
// first byte) or one whose event does not fit is no such event.
TEST_F(GameMusic, ATrackIsReadOnAfterAFault) {
  std::mt19937 random(24);
  const Bytes first = Dt1Message(0x08, 0, Timbre(1, random));
  const Bytes second = Dt1Message(0x08, 256, Timbre(2, random));
  struct Case {
    const char* name;
    Bytes fault;       // after the first timbre's event
    size_t faultAt;    // within `fault`
    std::string note;  // after "track 1: "
    bool secondUsed;
  };
  const Case cases[] = {
      {"data bytes with no running status",
       {0x00, 0x3C, 0x40, 0x05},
       1,
       "data byte 3Ch with no running status in effect, where an event's status belongs; 4 "
       "bytes passed over, read on from the next event (status byte F0h)",
       true},
      {"a note cut short: its status byte taken for the next event",
       {0x00, 0x90, 0x3C, 0x80, 0x3C, 0x00, 0x00},
       3,
       "status byte 80h inside a channel event's data; 3 bytes passed over, read on from the next "
       "event (status byte 80h)",
       true},
      {"a status byte of no event, and one right after it",
       {0x00, 0xF4, 0x81, 0x00, 0x07},
       1,
       "status byte F4h begins no event of a MIDI file; 5 bytes passed over, read on from the "
       "next event (status byte F0h)",
       true},
      {"a delta time of five bytes",
       {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40, 0x00},
       0,
       "a delta time longer than four bytes; 5 bytes passed over, read on from the next event "
       "(status byte 90h)",
       true},
      {"events that would not fit are passed over too",
       {0x00, 0xF4, 0x00, 0xFF, 0x01, 0x83, 0x7F},
       1,
       "status byte F4h begins no event of a MIDI file; 7 bytes passed over, read on from the "
       "next event (status byte F0h)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    track.Exclusive(0, first);
    const size_t faultAt = 14 + 8 + track.bytes.size() + c.faultAt;
    track.bytes += c.fault;
    // The second timbre's event, without its delta time: the fault's last
    // byte is that.
    Track rest;
    rest.Exclusive(0, second);
    track.bytes.insert(track.bytes.end(), rest.bytes.begin() + 1, rest.bytes.end());
    track.End();
    Write("song.mid", MidiFile(0, {track}));
    EXPECT_EQ(Run("song.mid", "song.BNK"), kSyxSomethingSkipped) << err;
    EXPECT_EQ(err, At("song.mid", faultAt) + "track 1: " + c.note + "\n");
    EXPECT_EQ(BankTimbre("song.BNK", 1), Bytes(first.begin() + 8, first.end() - 2));
    EXPECT_EQ(BankTimbre("song.BNK", 2) == Bytes(second.begin() + 8, second.end() - 2),
              c.secondUsed);
  }
}

}  // namespace

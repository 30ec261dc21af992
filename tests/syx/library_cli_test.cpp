// timbrist-syx library on real files and a real library file: what add,
// search, bank, info and remove say and do.
#include "syx/library_cli.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>

#include "files/file_layouts.h"
#include "library/sha256.h"
#include "syx/syx_cli.h"
#include "tests/library/library_harness.h"
#include "tests/syx/midi_file_builder.h"
#include "tests/syx/syx_harness.h"

namespace {

namespace fs = std::filesystem;
using librarytest::Bytes;
using librarytest::Timbre;
using syxtest::operator+=;

Bytes AsBytes(const TimbreBytes& t) {
  // TimbreBytes has a fixed size, while the message and file builders join byte vectors, so the
  // timbre is copied into one here.
  return Bytes(t.begin(), t.end());
}

// A timbre memory slot's data set, as the module or an editor sends it.
Bytes MemorySlotMessage(unsigned slot, const TimbreBytes& t) {
  // Slots count from 1 and start 256 bytes apart, so slot 3 goes to offset 512. The message
  // carries the timbre's own bytes alone, which leaves the end of each slot unwritten. Slot 0 must
  // not be passed: the unsigned subtraction would wrap.
  return syxtest::Dt1Message(0x08, (slot - 1) * 256, AsBytes(t));
}
// A timbre to part `part`'s timbre temporary area.
Bytes TemporaryMessage(unsigned part, const TimbreBytes& t) {
  // Unlike the memory slots, the parts' areas follow one another with no gap: part 1 is at offset
  // 0, part 2 at 246.
  return syxtest::Dt1Message(0x04, (part - 1) * 246, AsBytes(t));
}

// An .MTS file: the header, then a record for each timbre into bank 2 slot 1, 2, ...
Bytes SystemFile(const std::vector<TimbreBytes>& timbres) {
  // The header is all zero bytes, so tests built on this show that an .mts file is read without
  // any text or mark in its header.
  Bytes file(kSystemHeaderBytes, 0);
  for (size_t s = 0; s < timbres.size(); ++s) {
    // Each record takes 256 bytes. Byte 0 is the slot number from 1, the timbre's 246 bytes fill 8
    // to 253, byte 254 stays 0 and F7h closes it at 255. Two timbres thus give a file of
    // kSystemHeaderBytes + 512 bytes.
    Bytes record(256, 0);
    record[0] = static_cast<uint8_t>(s + 1);
    std::copy(timbres[s].begin(), timbres[s].end(), record.begin() + 8);
    record[255] = 0xF7;
    file += record;
  }
  return file;
}

class LibraryCli : public ::testing::Test {
 protected:
  // Runs one command in this process and returns its exit code. The streams are emptied first, so
  // out and err hold the last command's text alone and must be checked before the next Run. The
  // arguments come by value because the common words go in front: {"add", p} becomes library
  // --library lib.db add p, and an empty list still names the library.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"library", "--library", Library()});
    return SyxMain(args, out, err);
  }
  std::string Library() const { return scratch.Path("lib.db"); }
  std::string Path(const std::string& name) const { return scratch.Path(name); }
  // The folder's files as the library keeps their paths.
  std::string Kept(const std::string& name) const {
    // weakly_canonical resolves links and also accepts a path whose end does not exist. For a link
    // this gives the path of its target, so expected lines for linked files must name the target.
    return fs::weakly_canonical(scratch.Path(name)).string();
  }
  // Splits what the last Run wrote to out. Empty output gives an empty vector, so front() and
  // back() may be used only where at least one line is certain.
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // googletest builds a new fixture for each test, so no library or output is carried from one
  // test to another.
  librarytest::Scratch scratch;
  std::ostringstream out, err;
};

// Six files of five kinds overlap on purpose, so that new and known timbres can be told apart. The
// mixed case of the extensions checks that .SYX and .mts are both accepted.
TEST_F(LibraryCli, AddsEveryKindWithALinePerFileAndTheTotal) {
  const TimbreBytes t1 = Timbre("Harp", 1), t2 = Timbre("Organ", 2), t3 = Timbre("Bass", 3),
                    t4 = Timbre("Flute", 4), t5 = Timbre("Brass", 5), t6 = Timbre("Choir", 6);
  scratch.Write("music/banks/A.BNK", librarytest::BankFile({t1, t2}));
  scratch.Write("music/set.mts", SystemFile({t3}));
  Bytes dump = MemorySlotMessage(3, t4);
  // The harp again, in another slot. It is already known from A.BNK, which is why the dump counts
  // 2 timbres but 1 new.
  dump += MemorySlotMessage(5, t1);
  scratch.Write("music/dump.SYX", dump);
  // A song loading two timbres one after the other into part 1.
  syxtest::smf::Track track;
  // Both messages write the same addresses, yet both timbres must count: each is taken when its
  // message completes it, not from what the area holds at the song's end.
  track.Exclusive(0, TemporaryMessage(1, t5)).Exclusive(10, TemporaryMessage(1, t6)).End();
  const Bytes song = syxtest::smf::MidiFile(0, {track});
  scratch.Write("music/song.mid", song);
  scratch.Write("music/song.RMI", syxtest::smf::Rmid(song));
  scratch.Write("music/other.MIDI", song);
  // A file of another kind found inside a folder is passed over silently and does not count as
  // skipped. Named on the command line it would be, as a later test shows.
  scratch.Write("music/readme.txt", {'h', 'i'});

  ASSERT_EQ(Run({"add", Path("music")}), kSyxAllUsed) << err.str();
  EXPECT_EQ(err.str(), "");
  // The files come in byte order of their paths, capitals first, so song.RMI precedes song.mid.
  // other.MIDI is read before both and gets the song's timbres as new. The files hold 2 + 2 + 2 +
  // 1 + 2 + 2 = 11 timbres: 6 new and 5 known.
  EXPECT_EQ(OutLines(), (std::vector<std::string>{
                            Kept("music/banks/A.BNK") + ": 2 timbres, 2 new",
                            Kept("music/dump.SYX") + ": 2 timbres, 1 new",
                            Kept("music/other.MIDI") + ": 2 timbres, 2 new",
                            Kept("music/set.mts") + ": 1 timbre, 1 new",
                            Kept("music/song.RMI") + ": 2 timbres, 0 new",
                            Kept("music/song.mid") + ": 2 timbres, 0 new",
                            "6 files read, 6 timbres new, 5 known, 0 files skipped",
                        }));

  ASSERT_EQ(Run({"search", "harp"}), kSyxAllUsed) << err.str();
  // The name is padded to ten characters and two spaces follow. The 2 counts the harp's places,
  // A.BNK and dump.SYX, and the place shown is the one read first. The search ignores case.
  EXPECT_EQ(out.str(), "Harp        " + DigestHex(Sha256(t1), 8) + "      2  " +
                           Kept("music/banks/A.BNK") + ", slot 1\n");
  // The song's timbres by the messages that completed them, in the file
  // read first.
  ASSERT_EQ(Run({"search", "choir"}), kSyxAllUsed);
  // Three places: the song was read from other.MIDI, song.RMI and song.mid.
  EXPECT_NE(out.str().find("      3  " + Kept("music/other.MIDI") + ", byte "), std::string::npos)
      << out.str();
  ASSERT_EQ(Run({"search", "dump"}), kSyxAllUsed);
  // Neither the flute nor the harp has "dump" in its name.
  EXPECT_EQ(OutLines().size(), 2u) << "found by the file's name:\n" << out.str();
}

TEST_F(LibraryCli, OnATerminalAProgressLineShowsFilesDoneOfFilesFound) {
  for (const char* name : {"m/a.BNK", "m/b.BNK", "m/c.BNK"})
    scratch.Write(name, librarytest::BankFile({Timbre(name, 1)}));
  // LibraryMain is called directly because its last argument says whether err is a terminal, which
  // Run has no way to pass. For the same reason the streams are emptied by hand before the second
  // call.
  ASSERT_EQ(LibraryMain({"library", "--library", Library(), "add", Path("m")}, out, err, true),
            kSyxAllUsed);
  // Each shown over the last, and wiped before any other line (the files'
  // lines come once they are in the library, here at the end).
  EXPECT_EQ(err.str(), "\r0 of 3 files\r1 of 3 files\r2 of 3 files\r\033[K");
  EXPECT_EQ(OutLines().back(), "3 files read, 3 timbres new, 0 known, 0 files skipped");
  out.str("");
  err.str("");
  ASSERT_EQ(LibraryMain({"library", "--library", Library(), "add", Path("m")}, out, err, false),
            kSyxAllUsed);
  EXPECT_EQ(err.str(), "") << "no progress line where no terminal is";
}

TEST_F(LibraryCli, AnUnchangedFileIsNotReadAgainAChangedOneIs) {
  scratch.Write("m/A.BNK", librarytest::BankFile({Timbre("Harp", 1), Timbre("Organ", 2)}));
  scratch.Write("m/B.BNK", librarytest::BankFile({Timbre("Organ", 2)}));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  // Unchanged files get no line of their own but still count as read, and their timbres as known:
  // two in A.BNK and one in B.BNK.
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{"2 files read, 0 timbres new, 3 known, 0 files skipped"}));

  // Other bytes of the same size under the same time: taken as known, never
  // read (the size and the time are compared first).
  const auto time = fs::last_write_time(Path("m/A.BNK"));
  scratch.Write("m/A.BNK", librarytest::BankFile({Timbre("Piano", 3), Timbre("Organ", 2)}));
  fs::last_write_time(Path("m/A.BNK"), time);
  ASSERT_EQ(Run({"add", Path("m/A.BNK")}), kSyxAllUsed);
  // The piano is in the file now, but 0 new shows that the contents were not looked at.
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{"1 files read, 0 timbres new, 2 known, 0 files skipped"}));

  // A new time: read again, its old places replaced; the harp was only there.
  fs::last_write_time(Path("m/A.BNK"), time + std::chrono::seconds(5));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  // The piano is the new one. The 2 known are the organ counted once in each bank.
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{Kept("m/A.BNK") + ": 2 timbres, 1 new",
                                      "2 files read, 1 timbres new, 2 known, 0 files skipped"}));
  ASSERT_EQ(Run({"search", "--json", "harp"}), kSyxAllUsed);
  // The harp lost its last place when A.BNK was read again, so the timbre itself is gone from the
  // library too. An empty JSON result is still a valid array.
  EXPECT_EQ(out.str(), "[]\n");
  // Only touched: the contents are the same, nothing is said.
  fs::last_write_time(Path("m/B.BNK"), time + std::chrono::seconds(9));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{"2 files read, 0 timbres new, 3 known, 0 files skipped"}));
}

TEST_F(LibraryCli, ABadFileIsSkippedAndTheRunGoesOn) {
  Bytes damaged = librarytest::BankFile({Timbre("Harp", 1)});
  // Byte 100 lies within slot 1's timbre, whose bytes must stay below 80h.
  damaged[100] = 0x90;
  scratch.Write("m/bad.BNK", damaged);
  // The header chunk promises 6 bytes, but the file ends after 1.
  scratch.Write("m/broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0});
  scratch.Write("m/good.BNK", librarytest::BankFile({Timbre("Organ", 2)}));
  scratch.Write("notes.txt", {'x'});
  // Four files are skipped: two faulty ones from the folder and two named directly. The good bank
  // must still go in, and the exit code tells of the skips.
  ASSERT_EQ(Run({"add", Path("m"), Path("gone.BNK"), Path("notes.txt")}), kSyxSomethingSkipped);
  const std::string e = err.str();
  EXPECT_NE(e.find(Kept("m/bad.BNK") + ": damaged: a timbre byte of 80h or more"),
            std::string::npos)
      << e;
  EXPECT_NE(e.find(Kept("m/broken.mid") + ": "), std::string::npos) << e;
  EXPECT_NE(e.find(Path("gone.BNK") + ": not found (skipped)"), std::string::npos) << e;
  EXPECT_NE(e.find(Path("notes.txt") + ": is not a file the library reads"), std::string::npos)
      << e;
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{Kept("m/good.BNK") + ": 1 timbre, 1 new",
                                      "1 files read, 1 timbres new, 0 known, 4 files skipped"}));

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The library exists by now, so these refusals come from the arguments and not from a missing
  // file.
  const Case cases[] = {
      {{}, "library needs a command"},
      {{"frob"}, "unknown library command 'frob'"},
      {{"add"}, "add needs files or folders"},
      {{"info", "x"}, "info takes nothing more"},
      {{"bank", Path("out.syx")}, "bank writes a .BNK file"},
      {{"remove"}, "remove needs the files or folders"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kSyxNothingUsable) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

// The library itself refuses one file in the middle of a batch (a trigger
// planted in the real file stands for a disk that fails): the batch goes back,
// its other files go in again one by one, and only that file is skipped.
TEST_F(LibraryCli, AFileTheLibraryRefusesIsSkippedAloneInItsBatch) {
  for (const char* name : {"m/a.BNK", "m/b.BNK", "m/c.BNK", "m/d.BNK"})
    scratch.Write(name, librarytest::BankFile({Timbre(name, 1), Timbre("Shared", 9)}));
  scratch.Write("first.BNK", librarytest::BankFile({Timbre("First", 3)}));
  // This first add creates the library and its tables, which the trigger needs.
  ASSERT_EQ(Run({"add", Path("first.BNK")}), kSyxAllUsed) << err.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Library().c_str(), &db), SQLITE_OK);
  // The trigger is stored in the library file, so it also fires for the command's own connection.
  // It looks up the file's name by NEW.file, which works because the file's row is in place before
  // its places are inserted.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON places WHEN"
                         " (SELECT name_lower FROM files WHERE id = NEW.file) = 'c.bnk'"
                         " BEGIN SELECT RAISE(ABORT, 'disk failed'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  EXPECT_EQ(Run({"add", Path("m")}), kSyxSomethingSkipped);
  EXPECT_EQ(err.str(),
            Kept("m/c.BNK") + ": " + Library() + ": cannot be written (disk failed) (skipped)\n");
  EXPECT_EQ(OutLines(), (std::vector<std::string>{
                            Kept("m/a.BNK") + ": 2 timbres, 2 new",
                            Kept("m/b.BNK") + ": 2 timbres, 1 new",
                            Kept("m/d.BNK") + ": 2 timbres, 1 new",
                            "3 files read, 4 timbres new, 2 known, 1 files skipped",
                        }));
  ASSERT_EQ(Run({"info"}), kSyxAllUsed);
  // The timbres are First, Shared and one each from a, b and d. The places are 1 + 3 * 2 = 7. A
  // sixth timbre would mean that something of c.BNK had stayed behind.
  EXPECT_NE(out.str().find("timbres: 5\nfiles: 4\nplaces: 7\n"), std::string::npos) << out.str();
}

TEST_F(LibraryCli, LinksAreNotFollowedOutOfAFolder) {
  scratch.Write("outside/X.BNK", librarytest::BankFile({Timbre("Outside", 1)}));
  scratch.Write("m/real.BNK", librarytest::BankFile({Timbre("Inside", 2)}));
  // Three kinds of link: to a file outside, to a folder outside, and to a file inside that would
  // otherwise be read twice. None is counted, not even as skipped.
  fs::create_symlink(Path("outside/X.BNK"), Path("m/out.BNK"));
  fs::create_symlink(Path("outside"), Path("m/away"));
  fs::create_symlink(Path("m/real.BNK"), Path("m/again.BNK"));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  EXPECT_EQ(OutLines(),
            (std::vector<std::string>{Kept("m/real.BNK") + ": 1 timbre, 1 new",
                                      "1 files read, 1 timbres new, 0 known, 0 files skipped"}));
  // A link named on the command line is the user's choice.
  ASSERT_EQ(Run({"add", Path("m/out.BNK")}), kSyxAllUsed) << err.str();
  // The file is listed under its target's path. "1 new" also confirms that the folder run had not
  // taken it in.
  EXPECT_EQ(OutLines().front(), Kept("outside/X.BNK") + ": 1 timbre, 1 new");
}

TEST_F(LibraryCli, SearchJsonBankInfoAndRemove) {
  // Names a terminal and JSON must take care with.
  std::vector<TimbreBytes> timbres = {Timbre("Say \"Hi\"\\", 1), Timbre("Tab\tName", 2)};
  // The numbers start at 100 so that all have three digits and the order by name is the order by
  // number. With the two special names this makes 70 different timbres.
  for (unsigned i = 0; i < 68; ++i)
    timbres.push_back(Timbre("Pad " + std::to_string(100 + i), i + 3));
  // one.BNK gets the two special names and pads 100 to 137, two.BNK the pads 138 to 167.
  std::vector<TimbreBytes> first(timbres.begin(), timbres.begin() + 40);
  std::vector<TimbreBytes> second(timbres.begin() + 40, timbres.end());
  scratch.Write("m/one.BNK", librarytest::BankFile(first));
  scratch.Write("m/two.BNK", librarytest::BankFile(second));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();

  ASSERT_EQ(Run({"search", "--json", "say"}), kSyxAllUsed);
  // The quotes and the backslash are escaped, and the name's padding spaces are left off.
  EXPECT_EQ(out.str(), "[\n {\"name\": \"Say \\\"Hi\\\"\\\\\", \"id\": \"" +
                           DigestHex(Sha256(timbres[0]), 8) + "\", \"places\": 1, \"first\": \"" +
                           Kept("m/one.BNK") + ", slot 1\"}\n]\n");
  ASSERT_EQ(Run({"search", "--json", "tab"}), kSyxAllUsed);
  EXPECT_NE(out.str().find("\"name\": \"Tab\\u0009Name\""), std::string::npos) << out.str();
  // A file name of UTF-8 as it is, a byte that is no UTF-8 as U+FFFD.
  scratch.Write("m/Kl\xc3\xa4nge\xff.BNK", librarytest::BankFile({Timbre("Umlaut", 99)}));
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  ASSERT_EQ(Run({"search", "--json", "umlaut"}), kSyxAllUsed);
  EXPECT_NE(out.str().find("/m/Kl\xc3\xa4nge\\ufffd.BNK, slot 1\""), std::string::npos)
      << out.str();
  // Taken out again so that the totals of 70 timbres and 2 files below hold.
  ASSERT_EQ(Run({"remove", Path("m/Kl\xc3\xa4nge\xff.BNK")}), kSyxAllUsed) << err.str();
  ASSERT_EQ(Run({"search", "tab"}), kSyxAllUsed);
  // In the text listing a control character becomes a question mark, so a tab cannot shift the
  // columns.
  EXPECT_EQ(out.str().substr(0, 12), "Tab?Name    ");

  // The first 64 pads, in the search's order, then empty slots.
  ASSERT_EQ(Run({"bank", Path("pads.bnk"), "pad"}), kSyxAllUsed) << err.str();
  EXPECT_EQ(out.str(), "timbrist-syx: " + Path("pads.bnk") + ": 64 timbres of 68 found\n");
  const Bytes bank = scratch.Read("pads.bnk");
  ASSERT_EQ(bank.size(), kBankFileBytes);
  std::array<TimbreSlot, kSlotsPerBank> slots{};
  // The written bank must also pass the program's own layout check.
  ASSERT_EQ(BankFromFileBytes(bank, BankSlots(slots)), LayoutCheck::kGood);
  for (unsigned s = 0; s < 64; ++s) {
    // A slot begins with its timbre's ten-character name, padded with spaces. Slot 64 must hold
    // Pad 163, which comes from two.BNK, so the bank is gathered across files.
    const std::string name(reinterpret_cast<const char*>(&bank[s * 256]), 10);
    EXPECT_EQ(name, "Pad " + std::to_string(100 + s) + "   ") << "slot " << s + 1;
  }
  ASSERT_EQ(Run({"bank", Path("two.bnk"), "say"}), kSyxAllUsed);
  const Bytes one = scratch.Read("two.bnk");
  EXPECT_TRUE(std::equal(one.begin(), one.begin() + 246, timbres[0].begin()));
  EXPECT_TRUE(std::all_of(one.begin() + 256, one.end(), [](uint8_t b) { return b == 0x7F; }))
      << "the other slots as the program's empty slot";
  // With no match, no file may be created.
  EXPECT_EQ(Run({"bank", Path("none.bnk"), "zzz"}), kSyxNothingUsable);
  EXPECT_FALSE(fs::exists(Path("none.bnk")));

  ASSERT_EQ(Run({"info"}), kSyxAllUsed) << err.str();
  EXPECT_EQ(out.str(),
            "file: " + Library() + "\nversion: 1\ntimbres: 70\nfiles: 2\nplaces: 70\ncheck: ok\n");

  // A path that is not in the library is reported, but the others named with it are still removed.
  ASSERT_EQ(Run({"remove", Path("m/one.BNK"), Path("m/three.BNK")}), kSyxSomethingSkipped);
  EXPECT_EQ(out.str(), Kept("m/one.BNK") + ": 1 file out, 40 timbres gone\n");
  EXPECT_EQ(err.str(), Path("m/three.BNK") + ": not in the library\n");
  ASSERT_EQ(Run({"remove", Path("m")}), kSyxAllUsed);
  // A folder stands for the library's files under it; two.BNK is the one left.
  EXPECT_EQ(out.str(), Kept("m") + ": 1 file out, 30 timbres gone\n");
  ASSERT_EQ(Run({"search"}), kSyxAllUsed);
  EXPECT_EQ(out.str(), "");
}

TEST_F(LibraryCli, AFileThatIsNoLibraryIsRefusedAndLeftAsItIs) {
  scratch.Write("lib.db", Bytes(3000, 'x'));
  scratch.Write("A.BNK", librarytest::BankFile({Timbre("Harp", 1)}));
  const Bytes before = scratch.Read("lib.db");
  // One writing command and one reading command are tried, since neither may touch the foreign
  // file.
  EXPECT_EQ(Run({"add", Path("A.BNK")}), kSyxNothingUsable);
  EXPECT_EQ(err.str(), "timbrist-syx: " + Library() + ": is not a library (not an SQLite file)\n");
  EXPECT_EQ(Run({"search"}), kSyxNothingUsable);
  EXPECT_EQ(scratch.Read("lib.db"), before);
  fs::remove(Library());
  EXPECT_EQ(Run({"search"}), kSyxNothingUsable);
  EXPECT_NE(err.str().find("no library at " + Library() + " yet"), std::string::npos) << err.str();
  // Searching must not create an empty library as a side effect.
  EXPECT_FALSE(fs::exists(Library()));
}

TEST_F(LibraryCli, ADamagedLibraryIsReportedAndLeftAsItIs) {
  // 30 banks of 64 timbres, with numbers from 0 to 1919 so that none repeats, make the library
  // large enough to have pages in its middle.
  for (unsigned b = 0; b < 30; ++b) {
    std::vector<TimbreBytes> timbres;
    for (unsigned s = 0; s < 64; ++s)
      timbres.push_back(Timbre("T" + std::to_string(b), b * 64 + s));
    scratch.Write("m/" + std::to_string(b) + ".BNK", librarytest::BankFile(timbres));
  }
  ASSERT_EQ(Run({"add", Path("m")}), kSyxAllUsed) << err.str();
  Bytes bytes = scratch.Read("lib.db");
  // A page in the middle overwritten, as a failing disk would (the page's
  // size is at byte 16 of the file, big-endian).
  const size_t page = size_t{bytes[16]} << 8 | bytes[17];
  ASSERT_GT(bytes.size(), 10 * page);
  // This overwrites the seventh page. The first page, with the SQLite header, stays whole, so the
  // file still passes as a database and the damage has to be found by the check.
  std::fill(bytes.begin() + 6 * page, bytes.begin() + 7 * page, 0xA5);
  scratch.Write("lib.db", bytes);
  scratch.Write("new.BNK", librarytest::BankFile({Timbre("New", 1)}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info"}, {"add", Path("new.BNK")}, {"search"}}) {
    EXPECT_EQ(Run(args), kSyxNothingUsable) << args[0];
    EXPECT_NE(err.str().find("is damaged (SQLite's check: "), std::string::npos) << err.str();
    // Compared after each command, so a repair or a partial write by any of the three would show.
    EXPECT_EQ(scratch.Read("lib.db"), bytes) << args[0];
  }
}

}  // namespace

// The library page as a user reaches it through the program: Alt+L in the
// TIMBRE menu on a library file made by timbrist-syx from the shipped disk,
// searched, moved over, auditioned on the simulated module, and its timbre
// copied, inserted and saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::ReadAll;
using session::Screen;
using session::Session;

const std::string kToTimbres = std::string(kPassNotice) + "key I\nwait 3000\nkey T\nwait 1500\n";
const std::string kQuit = "key Esc\nwait 300\nkey Q\nkey Y\n";

// The shipped disk, and a library made of it by the converter as a user makes
// one; the library's path.
std::string DiskWithLibrary(const Session& s) {
  s.UseShippedDisk();
  const std::string library = s.File("library.db").string();
  const std::string command = std::string(TIMBRIST_BINARY_DIR) +
                              "/timbrist-syx library add --library '" + library + "' '" +
                              s.Disk().string() + "' >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return library;
}

// Timbre `slot` (1..64) of the shipped starter bank (a bank file's slot is
// 256 bytes, the timbre's 246 first): in hex, as a data-set message carries it.
std::string StarterTimbreHex(int slot) {
  const std::string bank = ReadAll(session::fs::path(TIMBRIST_SOURCE_DIR) / "disk" / "STARTER.BNK");
  std::string hex;
  char byte[4];
  for (int i = 0; i < 246; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X",
                  static_cast<uint8_t>(bank[static_cast<size_t>(slot - 1) * 256 + i]));
    hex += byte;
  }
  return hex;
}

// The data-set messages of a run to an area and offset ("04 00 00"), with the
// bytes after the address.
std::vector<std::string> SentTo(const Outcome& run, const std::string& address) {
  std::vector<std::string> out;
  const std::string head = "F0 41 10 16 12 " + address + " ";
  for (const std::string& line : run.Lines("midi-out"))
    if (line.rfind(head, 0) == 0) out.push_back(line.substr(head.size()));
  return out;
}

// Whether one of the list's rows holds `text`.
bool PageSays(const Screen& page, const std::string& text) {
  for (int row = 4; row <= 18; ++row)
    if (page.TextAt(39, row, 37).find(text) != std::string::npos) return true;
  return false;
}

bool SameBytes(const session::fs::path& a, const session::fs::path& b) {
  const std::string x = ReadAll(a), y = ReadAll(b);
  return !x.empty() && x == y;
}

// On every adapter: the search follows each key, the cursor moves and
// scrolls, and Esc gives the timbres page back pixel for pixel.
TEST(LibraryPageSession, TheListFollowsTheSearchAndEscGivesThePageBack) {
  struct Case {
    const char* adapter;
    int shift;  // the Hercules layout's columns lie 4 to the right
  };
  for (const Case c : {Case{"vga", 0}, Case{"cga", 0}, Case{"herc", 4}}) {
    Session s;
    const std::string library = DiskWithLibrary(s);
    const Outcome run = s.Run(kToTimbres +
                                  "screenshot before\nkey Alt+L\nwait 300\nscreenshot all\n"
                                  "type Pad\nwait 300\nscreenshot pad\n"
                                  "key Down\nkey Down\nwait 300\nscreenshot moved\n"
                                  "key Backspace\nkey Backspace\nkey Backspace\nkey End\nwait 300\n"
                                  "screenshot end\nkey Esc\nwait 300\nscreenshot after\n" +
                                  kQuit,
                              {"--module", "sim", "--adapter", c.adapter, "--library", library});
    ASSERT_EQ(run.code, 0) << c.adapter << "\n" << run.Text();
    const int col = 39 + c.shift;
    const Screen all(s.File("all.png")), pad(s.File("pad.png")), end(s.File("end.png"));
    EXPECT_EQ(all.TextAt(col, 3, 37), "Find: _                      64 found") << c.adapter;
    // Row 4 holds the cursor (inverted): the rows under it are read.
    EXPECT_EQ(all.TextAt(col, 5, 10), "Acid Bass ") << c.adapter;
    EXPECT_EQ(all.TextAt(col, 22, 35), "LIBRARY: type to find, <Rtn>, <Esc>") << c.adapter;
    EXPECT_EQ(pad.TextAt(col, 3, 37), "Find: Pad_                    4 found") << c.adapter;
    EXPECT_EQ(pad.TextAt(col, 5, 37), "Glass Pad   STARTER.BNK slot 29     1") << c.adapter;
    EXPECT_EQ(pad.TextAt(col, 7, 10), "Warm Pad  ") << c.adapter;
    EXPECT_EQ(pad.TextAt(col, 8, 10), "          ") << c.adapter;
    // All 64 again, the cursor on the last: the list scrolled to end with it.
    EXPECT_EQ(end.TextAt(col, 3, 37), "Find: _                      64 found") << c.adapter;
    EXPECT_NE(end.TextAt(col, 18, 10), "          ") << c.adapter;
    EXPECT_NE(end.TextAt(col, 5, 10), "Acid Bass ") << c.adapter;
    EXPECT_FALSE(SameBytes(s.File("pad.png"), s.File("moved.png")))
        << c.adapter << ": no cursor move";
    EXPECT_TRUE(SameBytes(s.File("before.png"), s.File("after.png")))
        << c.adapter << ": the timbres page is not given back as it was";
  }
}

// With audition on, the timbre under the cursor sounds on part 1 as it comes
// there; Enter copies it, Ins Ins puts it into the module's timbre memory and
// the saved bank holds it byte for byte.
TEST(LibraryPageSession, AnAuditionedTimbreIsCopiedInsertedAndSaved) {
  Session s;
  const std::string library = DiskWithLibrary(s);
  const Outcome run = s.Run(
      kToTimbres +
          "key A\nwait 2000\nkey Alt+L\nwait 300\ntype pad\nwait 300\n"
          "key Down\nwait 300\nkey Alt+4\nwait 300\nkey Alt+4\nwait 300\n"
          "key Enter\nwait 1000\nscreenshot copied\n"
          "key Right\nwait 200\nkey Ins\nwait 200\nkey Ins\nwait 500\n"
          "key S\nwait 300\nkey S\nwait 300\ntype FOUND\nkey Enter\nwait 3000\n" +
          kQuit,
      {"--module", "sim", "--library", library, "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(run.code, 0) << run.Text();
  const std::string glass = StarterTimbreHex(29), choir = StarterTimbreHex(28);
  // The page opens on Accordion, "p" finds BrightPno first, "pa" and "pad"
  // Choir Pad; Down comes to Glass Pad. Each is sent once as the cursor comes
  // to it, then the copy.
  std::vector<std::string> part1 = SentTo(run, "04 00 00");
  ASSERT_GE(part1.size(), 4u) << run.Text();
  EXPECT_EQ(part1[2].rfind(choir, 0), 0u) << part1[2];
  EXPECT_EQ(part1[3].rfind(glass, 0), 0u) << part1[3];
  EXPECT_EQ(part1[4].rfind(glass, 0), 0u) << "the copy sounds: " << part1[4];
  EXPECT_NE(run.Text().find("midi-out 91 45 5A"), std::string::npos) << "Alt+4 plays note 69";
  const Screen copied(s.File("copied.png"));
  EXPECT_EQ(copied.TextAt(6, 3, 11), " Glass Pad ");
  EXPECT_EQ(copied.MessageLine(), " COPY  : L>d,S>v,<E>dit, <Ins>, <Rtn>");
  // Inserted into slot 1 of bank 2: the module's timbre memory has it.
  const std::vector<std::string> memory = SentTo(run, "08 00 00");
  ASSERT_EQ(memory.size(), 1u) << run.Text();
  EXPECT_EQ(memory[0].rfind(glass, 0), 0u);
  const std::string saved = s.DiskFile("FOUND.BNK");
  ASSERT_EQ(saved.size(), 64u * 256) << "the bank was not saved";
  const std::string bank = ReadAll(session::fs::path(TIMBRIST_SOURCE_DIR) / "disk" / "STARTER.BNK");
  EXPECT_EQ(saved.substr(0, 246), bank.substr(28 * 256, 246));
}

// A click on a row takes the cursor there; Enter copies that row. The right
// button leaves the cursor where it is.
TEST(LibraryPageSession, AClickSelectsARow) {
  Session s;
  const std::string library = DiskWithLibrary(s);
  // Text row 6 (the third match of "pad") lies in mouse row 5.
  const Outcome run = s.Run(kToTimbres +
                                "key Alt+L\nwait 300\ntype pad\nwait 300\n"
                                "down right\nwait 50\nup\nwait 300\nscreenshot right\n"
                                "mouse 400 78\ndown left\nwait 100\nup\nwait 300\n"
                                "key Enter\nwait 1000\nscreenshot copied\n" +
                                kQuit,
                            {"--module", "sim", "--library", library});
  ASSERT_EQ(run.code, 0) << run.Text();
  // The right button does nothing here: the cursor stays on the first row
  // (inverted, so its text does not read as plain text).
  EXPECT_NE(Screen(s.File("right.png")).TextAt(39, 4, 10), "Choir Pad ");
  EXPECT_EQ(Screen(s.File("right.png")).TextAt(39, 5, 10), "Glass Pad ");
  EXPECT_EQ(Screen(s.File("copied.png")).TextAt(6, 3, 11), " Sweep Pad ");
}

// Without a library, or with a file that is none, the page says so and how
// to make one; Enter does nothing but beep, and Esc leaves.
TEST(LibraryPageSession, WithoutALibraryThePageSaysHowToMakeOne) {
  struct Case {
    const char* what;
    bool file;        // a file that is not a library
    const char* why;  // in one of the page's lines
  };
  for (const Case c : {Case{"no library", false, "no library file (start with --library"},
                       Case{"a text file", true, "is not a library"}}) {
    Session s;
    s.UseShippedDisk();
    std::vector<std::string> options = {"--module", "sim"};
    if (c.file) {
      std::ofstream(s.File("notes.txt")) << "these are my notes, not a library\n";
      options.insert(options.end(), {"--library", s.File("notes.txt").string()});
    }
    const Outcome run = s.Run(kToTimbres +
                                  "screenshot before\nkey Alt+L\nwait 300\nscreenshot page\n"
                                  "key Enter\nwait 300\nkey Esc\nwait 300\nscreenshot after\n" +
                                  kQuit,
                              options);
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.Text();
    const Screen page(s.File("page.png"));
    EXPECT_EQ(page.TextAt(39, 4, 27), "No sound library to search:") << c.what;
    EXPECT_TRUE(PageSays(page, c.why)) << c.what;
    EXPECT_TRUE(PageSays(page, "  timbrist-syx library add FOLDER")) << c.what;
    EXPECT_EQ(page.MessageLine(), "LIBRARY: <Esc>") << c.what;
    EXPECT_EQ(run.Lines("beep").size(), 2u) << c.what << ": Enter beeps (one beep sounds twice)";
    EXPECT_TRUE(SameBytes(s.File("before.png"), s.File("after.png"))) << c.what;
    if (c.file) {
      EXPECT_EQ(ReadAll(s.File("notes.txt")), "these are my notes, not a library\n");
    }
  }
}

}  // namespace

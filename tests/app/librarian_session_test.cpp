// The timbres page as a user reaches it through the program: what the bank
// views show after the set-up dialogs of the SYSTEM menu were used or given up.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

// A bank file whose 64 slots all hold a timbre, named "TIMB 01" to "TIMB 64".
std::string NamedBank() {
  std::string bytes;
  for (int s = 1; s <= 64; ++s) {
    char name[11];
    std::snprintf(name, sizeof name, "TIMB %02d   ", s);
    std::string slot(name, 10);
    slot += std::string(236, '\0');  // the rest of the timbre: every parameter 0
    slot += '\0';                    // the checksum byte kept in the slot
    slot += std::string(9, '\x7F');
    bytes += slot;
  }
  return bytes;
}

// The timbres page's own part of the screen: text columns 38 to 77, rows 1 to
// 19 (the bank views with their cursor and name plates), pixel by pixel.
std::string PageDifference(const session::fs::path& a, const session::fs::path& b) {
  const golden::Picture pa = golden::LoadPng(a.string()), pb = golden::LoadPng(b.string());
  if (pa.rgb.empty() || pb.rgb.empty()) return "a screenshot is missing";
  if (pa.width != pb.width || pa.height != pb.height) return "sizes differ";
  const int cell = (pa.height + 2) / 25;
  for (int y = cell * 1; y < cell * 20; ++y)
    for (int x = 38 * 8; x < 78 * 8; ++x)
      if (pa.rgb[static_cast<size_t>(y) * pa.width + x] !=
          pb.rgb[static_cast<size_t>(y) * pb.width + x])
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

// However a set-up load was given up before, the first T shows both banks as
// they are, with the cursor where it stands without the cancelled load.
TEST(LibrarianSession, AGivenUpSetUpLoadLeavesTheTimbresPageWhole) {
  struct Case {
    const char* what;
    const char* keys;  // on the system page, before the first T
  };
  const Case cases[] = {
      {"Esc at the load prompt", "key L\nwait 300\nkey Esc\nwait 300\n"},
      {"a missing file",
       "key L\nwait 300\nkey L\nwait 300\ntype nothere\nkey Enter\nwait 2500\n"
       "key Esc\nwait 300\n"},
      {"Esc in the name entry",
       "key L\nwait 300\nkey L\nwait 300\ntype ab\nkey Esc\nwait 300\n"
       "key Esc\nwait 300\n"},
      {"a set-up loaded, then a load given up",
       "key S\nwait 300\nkey S\nwait 300\ntype song\nkey Enter\nwait 1000\n"
       "key L\nwait 300\nkey L\nwait 300\ntype song\nkey Enter\nwait 3000\n"
       "key L\nwait 300\nkey Esc\nwait 300\n"},
  };
  const std::string start = std::string(kPassNotice) + "key I\nwait 3000\n";
  const std::string look =
      "key T\nwait 1500\nscreenshot timbres\nkey Esc\nwait 300\nkey Q\nkey Y\n";

  Session plain;
  plain.WriteDiskFile("INITBANK.BNK", NamedBank());
  const Outcome first = plain.Run(start + look, {"--module", "sim"});
  ASSERT_EQ(first.code, 0) << first.Text();
  const Screen shown(plain.File("timbres.png"));
  ASSERT_EQ(shown.TextAt(41, 4, 11), " 2. TIMB 02") << "the first entry, nothing given up";

  for (const Case& c : cases) {
    Session s;
    s.WriteDiskFile("INITBANK.BNK", NamedBank());
    const Outcome run = s.Run(start + c.keys + look, {"--module", "sim"});
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.Text();
    EXPECT_EQ(Screen(s.File("timbres.png")).TextAt(41, 18, 11), "16. TIMB 16") << c.what;
    EXPECT_EQ(PageDifference(plain.File("timbres.png"), s.File("timbres.png")), "") << c.what;
  }
}

// A press of the left button is one click, however long it is held, and
// however short: a press and release that both come between two polls of
// the mouse (a fast tap, here at the same moment) still count. On the bank
// view's last row it pages once, and on the SYSTEM menu's "<T>imbre" it
// opens the TIMBRE menu without acting there as a click on the command line
// (where its column would select bank 2).
TEST(LibrarianSession, OnePressIsOneClickInTheMenus) {
  // VGA (640 x 350 here): 8 x 14 pixel cells; a click lands in the middle of a cell.
  auto click = [](int column, int row, int heldMs) {
    return "mouse " + std::to_string(column * 8 + 4) + " " + std::to_string(row * 14 + 7) +
           "\ndown left\nwait " + std::to_string(heldMs) + "\nup\nmouse 8 470\nwait 500\n";
  };
  struct Case {
    const char* what;
    std::string clicked;  // on the system page
    std::string typed;    // the keys a user means by it
  };
  const Case cases[] = {
      {"the last row, an ordinary click", "key T\nwait 1500\n" + click(45, 18, 150),
       "key T\nwait 1500\nmouse 8 470\nkey PgDn\nwait 500\n"},
      {"the last row, held for a second", "key T\nwait 1500\n" + click(45, 18, 1000),
       "key T\nwait 1500\nmouse 8 470\nkey PgDn\nwait 500\n"},
      {"<T>imbre", click(63, 21, 150) + "wait 1000\n", "mouse 8 470\nkey T\nwait 1500\n"},
      {"<T>imbre held for a second", click(63, 21, 1000) + "wait 1000\n",
       "mouse 8 470\nkey T\nwait 1500\n"},
      {"the last row, a tap between two polls", "key T\nwait 1500\n" + click(45, 18, 0),
       "key T\nwait 1500\nmouse 8 470\nkey PgDn\nwait 500\n"},
      {"<T>imbre, a tap between two polls", click(63, 21, 0) + "wait 1000\n",
       "mouse 8 470\nkey T\nwait 1500\n"},
  };
  const std::string start = std::string(kPassNotice) + "key I\nwait 3000\n";
  const std::string end = "screenshot timbres\nkey Esc\nwait 300\nkey Q\nkey Y\n";
  for (const Case& c : cases) {
    Session byMouse, byKeys;
    byMouse.WriteDiskFile("INITBANK.BNK", NamedBank());
    byKeys.WriteDiskFile("INITBANK.BNK", NamedBank());
    const Outcome mouseRun = byMouse.Run(start + c.clicked + end, {"--module", "sim"});
    const Outcome keysRun = byKeys.Run(start + c.typed + end, {"--module", "sim"});
    ASSERT_EQ(mouseRun.code, 0) << c.what << "\n" << mouseRun.Text();
    ASSERT_EQ(keysRun.code, 0) << c.what << "\n" << keysRun.Text();
    EXPECT_EQ(PageDifference(byKeys.File("timbres.png"), byMouse.File("timbres.png")), "")
        << c.what;
    EXPECT_EQ(mouseRun.Lines("beep"), keysRun.Lines("beep")) << c.what;
  }
}

}  // namespace

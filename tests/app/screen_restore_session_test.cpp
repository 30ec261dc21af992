// Every editor, dialog and question of the program, opened and left without a
// change: the screen afterwards is the screen before it opened, pixel by
// pixel, on a colour, a CGA and a Hercules screen. Only the blinking cursor of
// the menu or editor it came back to may differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Session;

// A bank whose 64 slots all hold a timbre, so that the bank views, a copy and
// the timbre editor have something to show.
std::string NamedBank() {
  std::string bytes;
  for (int s = 1; s <= 64; ++s) {
    char name[11];
    std::snprintf(name, sizeof name, "SOUND %02d  ", s);
    bytes += std::string(name, 10) + std::string(237, '\0') + std::string(9, '\x7F');
  }
  return bytes;
}

// Four screenshots 76 ms apart: a cursor blinks every 151 passes of 1 ms, so
// that they hold it both shown and hidden.
std::string Shots(const std::string& name) {
  std::string script;
  for (int i = 0; i < 4; ++i) script += "screenshot " + name + std::to_string(i) + "\nwait 76\n";
  return script;
}

// Where the two pictures differ outside the pixels that blink (those that
// differ between the shots of one moment); empty when nowhere.
std::string Difference(const Session& s) {
  std::vector<golden::Picture> before, after;
  for (int i = 0; i < 4; ++i) {
    before.push_back(golden::LoadPng(s.File("before" + std::to_string(i) + ".png").string()));
    after.push_back(golden::LoadPng(s.File("after" + std::to_string(i) + ".png").string()));
    if (before.back().rgb.empty() || after.back().rgb.empty()) return "a screenshot is missing";
  }
  const size_t size = before[0].rgb.size();
  std::vector<bool> blinks(size, false);
  for (const std::vector<golden::Picture>* shots : {&before, &after})
    for (const golden::Picture& p : *shots) {
      if (p.rgb.size() != size) return "sizes differ";
      for (size_t i = 0; i < size; ++i)
        if (p.rgb[i] != (*shots)[0].rgb[i]) blinks[i] = true;
    }
  int count = 0, left = before[0].width, top = before[0].height, right = -1, bottom = -1;
  for (size_t i = 0; i < size; ++i) {
    if (blinks[i] || before[0].rgb[i] == after[0].rgb[i]) continue;
    const int x = static_cast<int>(i % before[0].width), y = static_cast<int>(i / before[0].width);
    ++count;
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
    bottom = std::max(bottom, y);
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels from (" + std::to_string(left) + "," +
         std::to_string(top) + ") to (" + std::to_string(right) + "," + std::to_string(bottom) +
         ")";
}

TEST(ScreenRestoreSession, LeavingAnEditorDialogOrQuestionGivesTheScreenBack) {
  const std::string system = "key I\nwait 3000\n";
  const std::string timbres = system + "key T\nwait 1500\nkey Enter\nwait 1000\n";  // a copy made
  const std::string common = timbres + "key E\nwait 1500\n";
  const std::string partial = common + "key Space\nwait 1500\n";
  std::string downToRhythm;  // the part cursor from part 1 to the rhythm part
  for (int i = 0; i < 8; ++i) downToRhythm += "key Down\n";
  downToRhythm += "wait 300\n";
  struct Case {
    const char* what;
    std::string reach;  // from the INITIALIZE menu to where it opens
    std::string open;   // opened and left again
  };
  const Case cases[] = {
      {"INITIALIZE: the set-up load's directory", "",
       "key D\nwait 300\nkey D\nwait 300\nkey Esc\nwait 500\n"},
      {"the part editor", system, "key Space\nwait 1000\nkey Esc\nwait 1000\n"},
      {"the rhythm editor", system + downToRhythm, "key Space\nwait 1000\nkey Esc\nwait 1000\n"},
      {"the master editor", system + "key Right\nwait 300\n",
       "key Space\nwait 1000\nkey Esc\nwait 1000\n"},
      {"the reserve editor, a reserve moved and moved back",
       system + "key Space\nwait 1000\nkey Right\nkey Right\nwait 500\n",
       "key Up\nwait 1000\nkey Space\nwait 3000\n"},
      {"the set-up load prompt", system, "key L\nwait 300\nkey Esc\nwait 500\n"},
      {"the set-up load's directory", system,
       "key L\nwait 300\nkey D\nwait 300\nkey Esc\nwait 500\n"},
      {"the set-up load's name entry", system,
       "key L\nwait 300\nkey L\nwait 300\ntype ab\nkey Esc\nwait 300\nkey Esc\nwait 500\n"},
      {"a set-up file that is not there", system,
       "key L\nwait 300\nkey L\nwait 300\ntype zz\nkey Enter\nwait 2500\nkey Esc\nwait 500\n"},
      {"the set-up save's directory", system,
       "key S\nwait 300\nkey D\nwait 300\nkey Esc\nwait 500\n"},
      {"the exit question", system, "key Q\nwait 300\nkey N\nwait 500\n"},
      {"the timbres page", system, "key T\nwait 1500\nkey Esc\nwait 1000\n"},
      {"the bank load's directory", timbres,
       "key L\nwait 300\nkey D\nwait 300\nkey Esc\nwait 500\n"},
      {"a bank file that is not there", timbres,
       "key L\nwait 300\nkey L\nwait 300\ntype zz\nkey Enter\nwait 2500\nkey Esc\nwait 500\n"},
      {"the bank save's directory", timbres,
       "key S\nwait 300\nkey D\nwait 300\nkey Esc\nwait 500\n"},
      {"the bank save's name entry", timbres,
       "key S\nwait 300\nkey S\nwait 300\ntype ab\nkey Esc\nwait 300\nkey Esc\nwait 500\n"},
      {"the insert question", timbres, "key Ins\nwait 300\nkey Esc\nwait 500\n"},
      {"the release question", timbres, "key Enter\nwait 300\nkey N\nwait 500\n"},
      {"the timbre editor", timbres, "key E\nwait 1500\nkey Esc\nwait 1500\n"},
      {"the timbre editor through a partial", timbres,
       "key E\nwait 1500\nkey Space\nwait 1500\nkey Esc\nwait 1500\nkey Esc\nwait 1500\n"},
      {"the partial page", common, "key Space\nwait 1500\nkey Esc\nwait 1500\n"},
      {"the timbre name entry", common, "key Alt+N\nwait 300\nkey Enter\nwait 500\n"},
      {"the time bar", partial + "key F4\nwait 300\n", "key 3\nwait 800\nkey Up\nwait 500\n"},
  };
  for (const char* adapter : {"vga", "cga", "herc"}) {
    for (const Case& c : cases) {
      Session s;
      s.WriteDiskFile("INITBANK.BNK", NamedBank());
      const Outcome run = s.Run(std::string(kPassNotice) + c.reach + "wait 500\n" +
                                    Shots("before") + c.open + Shots("after") +
                                    "key Esc\nwait 300\nkey Esc\nwait 300\nkey Esc\nwait 300\n"
                                    "key Q\nwait 300\nkey Y\n",
                                {"--module", "sim", "--adapter", adapter});
      // The run ends when its keys do, or when the script is used up.
      EXPECT_TRUE(run.code == 0 || run.code == 3) << adapter << ", " << c.what << "\n"
                                                  << run.Text();
      EXPECT_EQ(Difference(s), "") << adapter << ", " << c.what;
    }
  }
}

}  // namespace

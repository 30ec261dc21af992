// Alt+C's compare through the whole program: the pages show the timbre the
// part plays, the copy as it was, and say so; Alt+C again shows the edited
// timbre.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

// The starter bank's first timbre (GrandPiano: structure 1 shown as 3,
// partial 1's pitch 36) copied and edited: structure 1 up on the common
// page, the pitch up on partial 1's page; Alt+C on each page and back, and
// the comparison carried from the partial page to the common page.
TEST(CompareSession, BothTimbrePagesShowWhatIsHeard) {
  Session s;
  s.UseShippedDisk();
  const Outcome run = s.Run(
      std::string(kPassNotice) +
          "key I\nwait 3000\nkey T\nwait 1500\nkey L\nwait 300\nkey L\nwait 200\n"
          "type STARTER\nkey Enter\nwait 1500\nkey Enter\nwait 500\nkey E\nwait 1000\n"
          "key Left\nkey Left\nkey Left\nkey Up\nwait 300\nscreenshot common-edited\n"
          "key Alt+C\nwait 500\nscreenshot common-compare\nkey Alt+C\nwait 500\n"
          "key Right\nkey Right\nkey Right\nwait 200\nkey Space\nwait 1000\nkey Up\nwait 300\n"
          "screenshot partial-edited\nkey Alt+C\nwait 500\nscreenshot partial-compare\n"
          "key Alt+C\nwait 500\nscreenshot partial-back\nkey Alt+C\nwait 500\nkey Esc\n"
          "wait 1000\nscreenshot common-carried\nkey Alt+C\nwait 500\nscreenshot common-back\n"
          "key Esc\nwait 1000\nkey Esc\nwait 500\nkey Q\nwait 200\nkey Y\n",
      {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.Text();
  struct Case {
    const char* screen;
    const char* structure1;  // common page: STRUCTURE 1 (51, 22), and the status panel
    const char* pitch;       // partial page: PITCH (2, 4)
    const char* status;
  };
  const Case cases[] = {
      {"common-edited", "  4", nullptr, "Copied "}, {"common-compare", "  3", nullptr, "Compare"},
      {"partial-edited", nullptr, " 37", nullptr},  {"partial-compare", nullptr, " 36", nullptr},
      {"partial-back", nullptr, " 37", nullptr},    {"common-carried", "  3", nullptr, "Compare"},
      {"common-back", "  4", nullptr, "Copied "},
  };
  for (const Case& c : cases) {
    const Screen screen(s.File(std::string(c.screen) + ".png"));
    ASSERT_TRUE(screen.Loaded()) << c.screen;
    if (c.structure1) {
      EXPECT_EQ(screen.TextAt(51, 22, 3), c.structure1) << c.screen;
    }
    if (c.status) {
      EXPECT_EQ(screen.StatusTimbre(), c.status) << c.screen;
    }
    if (c.pitch) {
      EXPECT_EQ(screen.TextAt(2, 4, 3), c.pitch) << c.screen;
    }
  }
  // The partial page's own sign, in its title row between the partial's
  // title and the settings' labels: there only while comparing.
  const auto sign = [&](const char* name) {
    const Screen screen(s.File(std::string(name) + ".png"));
    return screen.LitIn(200, 0, 460, 2 * screen.CellHeight());
  };
  EXPECT_GT(sign("partial-compare"), sign("partial-edited") + 100) << "the Compare sign";
  EXPECT_EQ(sign("partial-back"), sign("partial-edited"));
}

}  // namespace

// The timbre editor's pages on every adapter, as a user meets them: no
// toolkit error on the way, and with TIMBRIST_PAGES_DIR set, a screenshot of
// each for looking at (e.g. TIMBRIST_PAGES_DIR=/tmp/pages).
#include <cstdlib>

#include "tests/timbre/timbre_harness.h"

namespace {

TEST(TimbreScreens, BothPagesOnEveryAdapterWithoutToolkitError) {
  // The common page; partial 2 with its graphs; the time bar while an
  // audition note sounds; the time scale halved and the delay label; the
  // time scale at its smallest, where the releases run past the right end,
  // and at its largest; the name entry.
  const std::string script =
      "wait 600\nscreenshot common\nkey Right\nkey Space\nwait 300\nscreenshot partial\n"
      "key F4\nkey 3\nwait 2000\nscreenshot partial-timebar\nkey Esc\nkey F4\n"
      "key F1\nkey F9\nwait 300\nscreenshot partial-scale1024\n"
      "key F1\nkey F1\nkey F1\nkey F1\nkey F4\nwait 300\nscreenshot partial-scale128\n"
      "key F2\nkey F2\nkey F2\nkey F2\nkey F2\nkey F2\nkey F2\nwait 300\nscreenshot partial-scale16384\n"
      "key Esc\nwait 300\nkey Alt+N\ntype Organ\nwait 300\nscreenshot name-entry\nkey Enter\n"
      "wait 100\nkey Esc\n";
  for (const std::string adapter : {"vga", "ega", "cga", "herc"}) {
    const tbtest::EditorRun r = tbtest::RunEditor(adapter, script, [] { mpu.CurrentChannel = 1; });
    EXPECT_EQ(r.outcome.code, 0) << adapter << "\n" << r.outcome.LogText();
    EXPECT_EQ(r.toolkitError, -1) << adapter;
    EXPECT_EQ(r.screens.size(), 7u) << adapter;
    if (const char* dir = std::getenv("TIMBRIST_PAGES_DIR"))
      for (const auto& [name, picture] : r.screens)
        golden::WritePicture(picture, std::string(dir) + "/timbre-" + adapter + "-" + name + ".png");
  }
}

}  // namespace

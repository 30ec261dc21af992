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
  const std::string script = tbtest::Script(
      "wait 600; screenshot common; key Right; key Space; wait 300; "
      "screenshot partial; key F4; key 3; wait 2000; screenshot partial-timebar; "
      "key Esc; key F4; key F1; key F9; wait 300; screenshot partial-scale1024; "
      "key F1; key F1; key F1; key F1; key F4; wait 300; "
      "screenshot partial-scale128; key F2; key F2; key F2; key F2; key F2; "
      "key F2; key F2; wait 300; screenshot partial-scale16384; key Esc; "
      "wait 300; key Alt+N; type Organ; wait 300; screenshot name-entry; "
      "key Enter; wait 100; key Esc");
  for (const std::string adapter : {"vga", "ega", "cga", "herc"}) {
    const tbtest::EditorRun r =
        tbtest::RunEditor(adapter, script, [] { mpuState.CurrentChannel = 1; });
    EXPECT_EQ(r.outcome.code, 0) << adapter << "\n" << r.outcome.LogText();
    EXPECT_EQ(r.toolkitError, -1) << adapter;
    EXPECT_EQ(r.screens.size(), 7u) << adapter;
    if (const char* dir = std::getenv("TIMBRIST_PAGES_DIR"))
      for (const auto& [name, picture] : r.screens)
        golden::WritePicture(picture,
                             std::string(dir) + "/timbre-" + adapter + "-" + name + ".png");
  }
}

}  // namespace

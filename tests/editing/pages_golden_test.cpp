// Golden images of whole pages: the screen after showing a page must match
// the stored PNG pixel for pixel, so that any change to the drawing of the
// pages, the panels, the toolkit or the graphics layer shows up here.
//
// After an intended change, look at the new pictures and then regenerate the
// stored ones:
//   TIMBRIST_UPDATE_GOLDEN=1 build/tests/timbrist_tests --gtest_filter='PagesGolden.*'
// which rewrites tests/data/golden/pages-*.png. On a mismatch the test writes
// the screen it got next to a temporary file named in its message.
#include "tests/editing/golden_harness.h"
#include "tests/editing/pages_harness.h"

namespace {

using namespace pagestest;

struct Golden {
  std::string adapter, page;
  std::function<void()> show;
};

void SystemScreen() {
  modelState.image.systemFileName.assign("DEFAULT");
  mpuState.CurrentChannel = 4;
  ShowSystemScreen();
  ShowUnitNumber();
  ShowSystemName();
}

void CommonPage() {
  modelState.CurrentTimbre.timbre.common.partialMute = 0b0101;
  ShowSystemScreen();
  ShowCommonPage();
  DrawStructure(2, RowY(2));      // PCM and WAVE mixed
  DrawStructure(4, RowY(11, 2));  // a ring pair with both outputs
}

void TimbresPage() {
  modelState.image.bankFileName[0].assign("INITBANK");
  modelState.image.bankFileName[1].assign("ORGANS");
  ShowSystemScreen();
  ShowTimbresPage();
}

void ProgramMap() {
  modelState.CurrentPart = 5;
  ShowSystemScreen();
  ShowProgramMapPage();
}

std::vector<Golden> Goldens() {
  std::vector<Golden> list;
  for (const std::string adapter : {"vga", "cga"}) {
    list.push_back({adapter, "system", SystemScreen});
    list.push_back({adapter, "partial", [] { ShowPartialPage(); }});
    list.push_back({adapter, "common", CommonPage});
  }
  list.push_back({"herc", "system", SystemScreen});
  list.push_back({"ega", "timbres", TimbresPage});
  list.push_back({"ega", "programmap", ProgramMap});
  return list;
}

TEST(PagesGolden, PagesMatchTheirStoredImages) {
  for (const Golden& g : Goldens()) {
    golden::Picture got;
    RunOnPages(g.adapter, [&] {
      g.show();
      got = golden::ScreenPicture();
    });
    EXPECT_EQ(golden::Mismatch("pages-" + g.adapter + "-" + g.page, got), "");
  }
}

}  // namespace

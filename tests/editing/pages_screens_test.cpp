// Every page shown on every adapter, as the menus show them: no toolkit error
// on the way, and with TIMBRIST_PAGES_DIR set, a screenshot of each for
// looking at (e.g. TIMBRIST_PAGES_DIR=/tmp/pages).
#include "tests/editing/pages_harness.h"

namespace {

using namespace pagestest;

// The pages in the order a user meets them, each over the screen it belongs to.
void ShowEveryPage(const std::string& adapter) {
  modelState.image.systemFileName.assign("DEFAULT");
  modelState.image.bankFileName[0].assign("INITBANK");
  modelState.image.bankFileName[1].assign("ORGANS");
  modelState.CurrentPart = 3;
  modelState.CurrentTimbre.timbre.common.partialMute = 0b0101;
  modelState.TimbreCopied = 1;
  mpuState.CurrentChannel = 9;

  ShowSystemScreen();
  ShowUnitNumber();
  ShowSystemName();
  Screenshot(adapter + "-system");
  ShowMasterPage();
  Screenshot(adapter + "-master");
  ShowSystemScreen();
  ShowProgramMapPage();
  Screenshot(adapter + "-programmap");
  ShowReservePage();
  Screenshot(adapter + "-reserve");
  ShowSystemScreen();
  ShowRhythmSetupPage();
  Screenshot(adapter + "-rhythm");
  ShowSystemScreen();
  ShowTimbresPage();
  Screenshot(adapter + "-timbres");
  ShowCommonPage();
  DrawStructure(2, RowY(2));      // PCM over WAVE, mixed
  DrawStructure(4, RowY(11, 2));  // WAVE over PCM through the ring, both outputs
  Screenshot(adapter + "-common-mix-ring");
  ShowCommonPage();
  DrawStructure(9, RowY(2));       // ring only
  DrawStructure(12, RowY(11, 2));  // ring only, both PCM
  Screenshot(adapter + "-common-ringonly");
  ShowPartialPage();
  Screenshot(adapter + "-partial");
}

TEST(PagesScreens, EveryPageOnEveryAdapterWithoutToolkitError) {
  for (const std::string adapter : {"vga", "ega", "ega64", "egamono", "cga", "mcga", "herc"}) {
    int16_t lastError = 0;
    const int code = RunOnPages(adapter, [&] {
      ShowEveryPage(adapter);
      lastError = toolkitState.LastError;
    });
    EXPECT_EQ(code, 0) << adapter;
    EXPECT_EQ(lastError, -1) << adapter;
  }
}

}  // namespace

// The page-build pass of the start-up.
#include "frame/page_build.h"

#include "editing/pages.h"

void BuildPages() {
  pageBuild.BuildingPages = 1;
  ShowSystemScreen();
  ShowMasterPage();
  ShowProgramMapPage();
  ShowRhythmSetupPage();
  ShowReservePage();
  ShowTimbresPage();
  ShowCommonPage();
  ShowPartialSwitches();
  ShowPartialPage();
  pageBuild.BuildingPages = 0;
}

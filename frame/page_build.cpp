// The page-build pass of the start-up.
#include "frame/page_build.h"

PageBuildState pageBuild;

void BuildPages() {
  pageBuild.BuildingPages = 1;
  // The builders, in this order, once each: ShowSystemScreen, ShowMasterPage,
  // ShowProgramMapPage, ShowRhythmSetupPage, ShowReservePage, ShowTimbresPage,
  // ShowCommonPage, ShowPartialSwitches, ShowPartialPage. They are called
  // here as the screen pages are added to the program.
  pageBuild.BuildingPages = 0;
}

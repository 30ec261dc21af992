// The page-build pass of the start-up.
#include "frame/page_build.h"

#include "editing/pages.h"

// Draws the pages in one flagged pass; TimbristMain clears the screen afterwards.
void BuildPages() {
  pageBuildState.BuildingPages = 1;
  ShowSystemScreen();
  ShowMasterPage();
  ShowProgramMapPage();
  ShowRhythmSetupPage();
  ShowReservePage();
  ShowTimbresPage();
  ShowCommonPage();
  ShowPartialSwitches();
  ShowPartialPage();
  // Builders such as ShowTimbresPage run again later, outside this pass.
  pageBuildState.BuildingPages = 0;
}

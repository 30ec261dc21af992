// The start-up pass that draws every page once and saves its screen bytes
// (the page cache), so that later a page is shown by copying them back.
#pragma once

#include <cstdint>

struct PageBuildState {
  // 1 only during the start-up pass: the page builders draw their frames and
  // labels and save the screen under their windows instead of restoring it.
  uint8_t BuildingPages = 0;
};
extern PageBuildState pageBuild;

// Runs every page builder once with BuildingPages set, in the pages' order.
void BuildPages();

// The start-up pass that draws every page once and saves its screen bytes
// (the page cache), so that later a page is shown by copying them back.
#pragma once

#include "editing/pages.h"

// Runs every page builder once with BuildingPages set, in the pages' order.
void BuildPages();

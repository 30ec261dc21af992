// The benchmarks' start: graphics on the idle PC (outside a run) on one
// adapter, the screen regions defined and every page built, as the start-up
// leaves them.
#pragma once

#include "editing/pages.h"
#include "editing/panels.h"
#include "frame/page_build.h"
#include "frame/screen_regions.h"
#include "model/memory_image.h"
#include "platform/bgi/bgi.h"
#include "platform/machine.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace bench {

inline void BuildPagesOn(const char* adapter) {
  pc::TheMachine().options.adapter = adapter;
  pc::TheMachine().heap = pc::Heap{};
  toolkitState = ToolkitState{};
  panelState = PanelState{};
  pageBuildState = PageBuildState{};
  modelState = MemoryImageState{};
  InitGraphics();
  TitleBarsOn();
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
  SetUpScreenRegions();
  BuildPages();
  ClearWholeScreen();
}

}  // namespace bench

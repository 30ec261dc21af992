// The screen regions of the start-up.
#include "frame/screen_regions.h"

#include "timbre/envelopes.h"
#include "toolkit/toolkit.h"

void SetUpScreenRegions() {
  const ToolkitState& t = toolkitState;
  DefineWindow(1, 0, 0, 79, static_cast<int16_t>(t.ScreenMaxY));
  // Columns 24 to 77 of the upper half of text row 14, less a row at each edge.
  DefineWindow(32, 24, static_cast<int16_t>(RowY(14, 0) + 1), 77,
               static_cast<int16_t>(RowY(14, 2) - 1));
  DefineWorld(1, 0, 0, 639, 199);
  DefineWorld(2, 0, 0, 100, 100);
  DefineWorld(3, 0, 0, 400, 200);
  // The envelope graphs' worlds for the time scale they start with.
  DefineEnvelopeWorlds(kInitialTimeBarScale);
  SelectWorld(1);
  SelectWindow(1);
}

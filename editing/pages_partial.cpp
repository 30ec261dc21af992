// The partial parameter page: the whole screen of one partial's 58
// parameters in panels (pitch, TVF, TVA) and the two envelope graph frames.
// Every panel has its value row two rows below its top edge, on rows 4, 6,
// 10, 12, 14, 18, 20 and 22, where the field cursor expects them.
#include "editing/pages_drawing.h"
#include "screen/saved_areas.h"

using namespace page_drawing;

namespace {

// The inverted plate that carries a filter's title (" TVF ", " TVA ").
void TitlePlate(int16_t top, int16_t bottom) {
  ScratchFrame(1, top, 23, bottom, 0);
  InvertWindowArea();
}

// An envelope graph's frame with its shadow, saved so that the envelope
// display can clear the graph.
void EnvelopeFrame(int16_t slot, int16_t top, int16_t bottom) {
  DefineWindow(slot, 24, top, 77, bottom);
  ScratchShadow(25, ShadowBelow(top), 78, ShadowBelow(bottom));
  OpenFrame(slot, 0);
  SaveUnder(slot);
}

// A filter's section below its title row `row`: the title plate, its three
// panels of parameters on the left and its envelope graph with the panels of
// the envelope's times and levels on the right.
void FilterSection(int16_t row, int16_t envelopeSlot, std::string_view heading1,
                   std::string_view heading2, std::string_view heading3) {
  const auto below = [row](int rows) { return static_cast<int16_t>(row + rows); };
  TitlePlate(HalfRow(row), Row(below(2)));
  DrawPanel(1, below(2), 23, below(4), heading1);
  DrawPanel(1, below(4), 23, below(6), heading2);
  DrawPanel(1, below(6), 23, below(8), heading3);
  EnvelopeFrame(envelopeSlot, HalfRow(row), Row(below(6)));
  DrawPanel(24, below(6), 53, below(8), "TIME1   TIME2   TIME3   TIME4   TIME5");
  DrawPanel(54, below(6), 77, below(8), "LEV 1   LEV 2   LEV 3   SUS LV");
}

}  // namespace

void ShowPartialPage() {
  if (!Building()) {
    RestorePage(kPartialPageSlot);
    WorldLabel(20, 60, 5, " TVF ");
    WorldLabel(20, 124, 5, " TVA ");
    return;
  }
  SelectWorld(1);
  panelState.ShadowsOn = true;  // and left on
  DefineWindow(kPartialPageSlot, 0, 0, 79, static_cast<int16_t>(toolkitState.ScreenMaxY));
  SelectWindow(kPartialPageSlot);
  FillWindow(bgi::InterleaveFill);

  // Pitch: the wave generator, its LFO and the pitch envelope.
  DrawPanel(1, 2, 26, 4, "PITCH    FINE    KEY FLW    BEND");
  DrawPanel(27, 2, 54, 4, " WAVE       PCM        PW    PW VEL");
  DrawPanel(55, 2, 77, 4, " LFO   RATE   DEPTH   VEL SEN");
  DrawPanel(1, 4, 22, 6, "ENV DPTH  VEL SEN  TIME KEY");
  DrawPanel(23, 4, 46, 6, "TIME 1  TIME 2  TIME 3  TIME 4");
  DrawPanel(47, 4, 77, 6, "LEV 1   LEV 2   LEV 3   LEV 4   LEV 5");

  // TVF and TVA: each filter's panels and its envelope graph.
  FilterSection(6, kEnvelopeTvfSlot, "FREQUENCY    (Q)    KEY FOL ", "BIAS P/D   LEV     ENV DEPTH",
                "VEL SEN  DEPTH KEY  TIME KEY");
  FilterSection(14, kEnvelopeTvaSlot, "LEVEL        VELOCITY ", "BS1 P/D  LEV    BS2 P/D  LEV",
                "TIME VEL        TIME KEY");

  SaveUnder(kPartialPageSlot);
}

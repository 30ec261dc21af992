// The partial parameter page: the whole screen of one partial's 58
// parameters in panels (pitch, TVF, TVA) and the two envelope graph frames.
// Every panel has its value row two rows below its top edge, on rows 4, 6,
// 10, 12, 14, 18, 20 and 22, where the field cursor expects them.
#include "editing/pages_drawing.h"
#include "editing/saved_areas.h"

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

void EnvelopePanels(int16_t row) {
  DrawPanel(24, row, 53, static_cast<int16_t>(row + 2), "TIME1   TIME2   TIME3   TIME4   TIME5");
  DrawPanel(54, row, 77, static_cast<int16_t>(row + 2), "LEV 1   LEV 2   LEV 3   SUS LV");
}

}  // namespace

void ShowPartialPage() {
  if (!Building()) {
    RestoreUnder(kPartialPageSlot, 0, 0);
    SelectWorld(1);
    SelectWindow(kPartialPageSlot);
    WorldLabel(20, 60, 5, " TVF ");
    WorldLabel(20, 124, 5, " TVA ");
    return;
  }
  SelectWorld(1);
  panels.ShadowsOn = true;  // and left on
  DefineWindow(kPartialPageSlot, 0, 0, 79, static_cast<int16_t>(toolkit.ScreenMaxY));
  SelectWindow(kPartialPageSlot);
  FillWindow(bgi::InterleaveFill);

  // Pitch: the wave generator, its LFO and the pitch envelope.
  DrawPanel(1, 2, 26, 4, "PITCH    FINE    KEY FLW    BEND");
  DrawPanel(27, 2, 54, 4, " WAVE       PCM        PW    PW VEL");
  DrawPanel(55, 2, 77, 4, " LFO   RATE   DEPTH   VEL SEN");
  DrawPanel(1, 4, 22, 6, "ENV DPTH  VEL SEN  TIME KEY");
  DrawPanel(23, 4, 46, 6, "TIME 1  TIME 2  TIME 3  TIME 4");
  DrawPanel(47, 4, 77, 6, "LEV 1   LEV 2   LEV 3   LEV 4   LEV 5");

  // TVF: the filter's panels and its envelope graph.
  TitlePlate(HalfRow(6), Row(8));
  DrawPanel(1, 8, 23, 10, "FREQUENCY    (Q)    KEY FOL ");
  DrawPanel(1, 10, 23, 12, "BIAS P/D   LEV     ENV DEPTH");
  DrawPanel(1, 12, 23, 14, "VEL SEN  DEPTH KEY  TIME KEY");
  EnvelopeFrame(kEnvelopeTvfSlot, HalfRow(6), Row(12));
  EnvelopePanels(12);

  // TVA: the amplifier's panels and its envelope graph.
  TitlePlate(HalfRow(14), Row(16));
  DrawPanel(1, 16, 23, 18, "LEVEL        VELOCITY ");
  DrawPanel(1, 18, 23, 20, "BS1 P/D  LEV    BS2 P/D  LEV");
  DrawPanel(1, 20, 23, 22, "TIME VEL        TIME KEY");
  EnvelopeFrame(kEnvelopeTvaSlot, HalfRow(14), Row(20));
  EnvelopePanels(20);

  SaveUnder(kPartialPageSlot);
}

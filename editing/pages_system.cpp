// The system screen: the parts list with its bus to the master section, the
// system page with its panels and title plate, the status panel, and the
// unit number and system name in their panels.
#include <string>

#include "editing/pages_drawing.h"
#include "editing/undo.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "screen/parts_list_cells.h"
#include "screen/saved_areas.h"

using namespace page_drawing;

namespace {

constexpr int kPartRows = 9;  // parts 1..8 and the rhythm part

// The top pixel row of part p's band in the parts list: the band is centred
// on text row 2p + 1.
int16_t PartBandTop(int p) {
  return static_cast<int16_t>(Row(static_cast<int16_t>(2 * p)) - toolkitState.CellHeight / 2);
}

// The parts list and the bus lines that lead from each part to the master
// section; drawn with shadows, then the bars, number frames and number keys.
void BuildPartsList() {
  const ToolkitState& t = toolkitState;
  const int16_t band = static_cast<int16_t>(2 * t.CellHeight);
  panelState.ShadowsOn = true;
  ScratchShadow(2, ShadowBelow(Row(1)), 35, PixelsBelow(ShadowBelow(Row(20)), 1));

  ThickLines();
  for (int p = 1; p <= kPartRows; ++p) {
    DrawCellLine(34, PartListRow(p), 37, PartListRow(p));
  }
  DrawCellLine(37, 3, 37, 19);   // the bus
  DrawCellLine(37, 11, 40, 11);  // the feed into the master section

  panelState.ShadowsOn = false;
  for (int p = 1; p <= kPartRows; ++p) {
    const int16_t y = PartBandTop(p);
    if (p == 1) {
      ScratchFrame(1, PixelsBelow(y, -t.TitleBarHeight), 34, PixelsBelow(y, band), 0, "PARTS");
    } else if (p == kPartRows) {
      TitleBarsAtBottom();
      ScratchFrame(1, y, 34, PixelsBelow(y, band + t.TitleBarHeight), 0,
                   "       NAME          PRO#    CH #    LEVEL");
      TitleBarsAtTop();
    } else {
      ScratchFrame(1, y, 34, PixelsBelow(y, band), 0);
    }
  }
  for (int p = 1; p <= kPartRows; ++p) {
    const int16_t y = PartBandTop(p);
    DefineWindow(kPageScratchSlot, 0, y, 4, PixelsBelow(y, band));
    SelectWindow(kPageScratchSlot);
    FrameWindow();
  }
  for (int p = 1; p <= kPartRows; ++p) {
    const int16_t y = PartBandTop(p);
    ScratchFrame(0, y, 1, PixelsBelow(y, band), 0);
    const char key = p < kPartRows ? static_cast<char>('0' + p) : 'R';
    WorldSmallText(230, 140, 5, std::string(1, key));
    InvertWindowArea();  // white keys with dark characters
  }
}

// The right half: master section, unit and system panels, command line and
// the plate that carries the page's title.
void BuildSystemPage() {
  panelState.ShadowsOn = true;
  DrawDoublePanel(40, 9, 62, 11, "MODE     TIME    LEVEL ", "REVERB");
  DrawDoublePanel(63, 9, 77, 11, "  TUNE     VOLUME", "MASTER");
  ThickLines();
  PutText(78, 10, 0, kArrow);
  PutText(78, 12, 0, kArrow);

  DrawDoublePanel(42, 1, 53, 3, "CURRENT UNIT", " ");
  DrawDoublePanel(56, 1, 77, 3, "CURRENT SYSTEM", kSystemPanelCredit);
  DrawPanel(38, 20, 77, 22, "COMMAND   LINE");

  ScratchShadow(45, ShadowBelow(HalfRow(15)), 73, ShadowBelow(HalfRow(17)));
  ScratchFrame(44, HalfRow(15), 72, HalfRow(17), 12);
}

}  // namespace

void ShowSystemScreen() {
  const ToolkitState& t = toolkitState;
  const int16_t maxY = static_cast<int16_t>(t.ScreenMaxY);
  if (!Building()) {
    RestoreUnder(kPartsListSlot, 0, 0);
    RestoreUnder(kSystemPageSlot, 0, 0);
    ShowSystemTitle();
    ShowStatusPanel();
    return;
  }
  SelectWorld(1);
  DefineWindow(kPageScratchSlot, 0, 0, 79, maxY);
  SelectWindow(kPageScratchSlot);
  FillWindow(bgi::InterleaveFill);
  DefineWindow(kSystemPageSlot, 37, 0, 79, maxY);
  DefineWindow(kPartsListSlot, 0, 0, 37, maxY);

  BuildPartsList();
  BuildSystemPage();

  SaveUnder(kPartsListSlot);
  SaveUnder(kSystemPageSlot);
  ShowStatusPanel();  // built with the shadows still on
  panelState.ShadowsOn = false;
}

void ShowSystemTitle() {
  SelectWorld(1);
  SelectWindow(kSystemPageSlot);
  WorldLabel(194, 134, 5, " MT32 SYSTEM PAGE ");
}

void ShowStatusPanel() {
  const ToolkitState& t = toolkitState;
  if (Building()) {
    DefineWindow(kStatusPanelSlot, 1, Row(21), 35, ShadowBelow(Row(24)));
    DrawDoublePanel(1, 21, 34, 23, "STATUS", "THRU          PARTIAL         TIMBRE");
    SaveUnder(kStatusPanelSlot);
    return;
  }
  // Every show starts again from the place the panel was saved at, so the
  // panel does not creep downwards.
  RestoreUnder(kStatusPanelSlot, 0, static_cast<int16_t>(t.CellHeight / 2 - 1));
  const int y = t.CellHeight / 2 + t.CellHeight * 23 + t.BaselineOffset;
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::SetColor(t.InkColor);
  // The restored panel is clean: the texts are drawn without erasing.
  std::string thru;
  if (mpuState.FullThruOn) {
    thru = "  On   ";
  } else if (mpuState.CurrentChannel == 16) {
    thru = "Ch:OFF";
  } else {
    thru = "Ch: " + NumberText(static_cast<int16_t>(mpuState.CurrentChannel + 1), 2);
  }
  bgi::OutTextXY(ScreenColumn(3) * 8, y, thru);
  // The PARTIAL column stays empty.
  // While the timbre editor compares, the part plays the copy's original.
  const bool copied = modelState.TimbreCopied != 0;
  const char* timbre = !copied ? "      " : undoState.Comparing ? "Compare" : "Copied";
  bgi::OutTextXY(ScreenColumn(26) * 8, y, timbre);
}

void ShowUnitNumber() {
  PutNumber(46, 3, 0, static_cast<int16_t>(exclusiveState.DeviceId + 1));
}

void ShowSystemName() {
  PutText(62, 3, 0, "          ");
  PutText(62, 3, 0, modelState.image.systemFileName.text());
}

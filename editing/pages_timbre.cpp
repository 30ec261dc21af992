// The timbre screen: the timbres page with the two bank lists and their name
// plates, the common page with the partial-pair diagram frame, and the
// partial headings with the four partial switches.
#include <string>

#include "editing/pages_drawing.h"
#include "editing/undo.h"
#include "model/memory_image.h"
#include "screen/saved_areas.h"

using namespace page_drawing;

namespace {

// The name plates sit under the bank lists, which end a seventh of a cell
// below row 18.
int16_t BankListBottom() {
  return RowY(18, 7);
}

// A name plate: checkerboard, then inverted, so the plate shows light.
void NamePlate(int16_t col1, int16_t col2) {
  ScratchFrame(col1, PixelsBelow(BankListBottom(), 1), col2, Row(20), 12);
  InvertWindowArea();
}

// The two structure-diagram rows of the common page: the partial outputs
// leave the boxes to the right and meet on the output bus at column 71.
void BuildStructureLines() {
  ThickLines();
  DrawCellLine(71, 4, 71, 18);
  for (int16_t row : {4, 8, 14, 18}) DrawCellLine(61, row, 71, row);
  DrawCellLine(71, 11, 73, 11);
  PutText(73, 11, 0, kArrow);
}

// The structure boxes of partials 1 to 4 (slots 13 to 16), saved so that the
// timbre editor can clear them.
void BuildStructureBoxes() {
  struct Box {
    int16_t top, bottom;
  };
  const Box boxes[4] = {
      {Row(2), HalfRow(5)}, {Row(6), HalfRow(9)}, {HalfRow(11), Row(15)}, {HalfRow(15), Row(19)}};
  for (int i = 0; i < 4; ++i) {
    const int16_t slot = static_cast<int16_t>(kStructureBoxSlot + i);
    DefineWindow(slot, 43, boxes[i].top, 63, boxes[i].bottom);
    OpenFrame(slot, 0);
    SaveUnder(slot);
  }
}

}  // namespace

void ShowTimbresPage() {
  if (!Building()) {
    RestorePage(kTimbresPageSlot);
    WorldLabel(38, 191, 5, " MT-32 TIMBRES ");
    const uint8_t current = modelState.CurrentBank;
    for (uint8_t bank = 1; bank <= kBankCount; ++bank) {
      modelState.CurrentBank = bank;
      ShowBankName();
    }
    modelState.CurrentBank = current;
    return;
  }
  SelectWorld(1);
  panelState.ShadowsOn = false;
  DefineWindow(kTimbresPageSlot, 38, 2, 78, ShadowBelow(Row(24)));
  ScratchShadow(39, ShadowBelow(2), 78, ShadowBelow(Row(24)));
  ScratchFrame(38, 2, 77, Row(24), 12);
  // Bank 1, the library bank, on the left; bank 2, the module's memory, on
  // the right. Their contents are the librarian's to draw.
  ScratchFrame(38, Row(1), 57, BankListBottom(), 0, "DISK");
  ScratchFrame(58, Row(1), 77, BankListBottom(), 0, "MT32");
  NamePlate(38, 57);
  NamePlate(58, 77);
  DrawPanel(38, 20, 77, 22, "COMMAND  LINE");
  SaveUnder(kTimbresPageSlot);
}

void ShowBankName() {
  SelectWorld(1);
  SelectWindow(1);
  const uint8_t bank = modelState.CurrentBank;
  const std::string_view name = modelState.image.bankFileName[bank - 1].text();
  if (name.empty()) return;  // the plate stays as built
  const double x = 165.0 * bank + 173.0;
  WorldLabel(x, 155, 5, "           ");
  WorldLabel(x, 155, 5, " " + std::string(name) + " ");
}

void ShowCommonPage() {
  if (!Building()) {
    RestorePage(kCommonPageSlot);
    WorldLabel(40, 9, 5, " COMMON ");
    ShowPartialSwitches();
    return;
  }
  SelectWorld(1);
  panelState.ShadowsOn = false;
  DefineWindow(kCommonPageSlot, 37, 2, 78, Row(22));
  ScratchShadow(38, ShadowBelow(2), 78, Row(24));
  ScratchFrame(37, 2, 77, Row(22), 12);
  ScratchFrame(37, HalfRow(1), 77, Row(20), 0);  // the diagram area
  DrawPanel(37, 20, 77, 22, "NAME           STRUCTURE 1  STRUCTURE 2   ENV MODE");
  panelState.ShadowsOn = false;
  BuildStructureLines();
  BuildStructureBoxes();
  SaveUnder(kCommonPageSlot);
}

void ShowPartialSwitches() {
  if (!Building()) {
    RestoreUnder(kPartialHeadingsSlot, 0, 0);
    const uint8_t mute = HeardTimbre().timbre.common.partialMute;
    const int16_t columns[kPartialCount] = {40, 50, 61, 71};
    for (int p = 0; p < kPartialCount; ++p) {
      PutText(columns[p], 24, 0, (mute >> p) & 1 ? " ON" : "OFF");
    }
    return;
  }
  DefineWindow(kPartialHeadingsSlot, 37, Row(22), 78, ShadowBelow(Row(24)));
  panelState.ShadowsOn = true;
  DrawPanel(37, 22, 77, 24, "PARTIAL 1     PARTIAL 2      PARTIAL 3     PARTIAL 4");
  panelState.ShadowsOn = false;
  SaveUnder(kPartialHeadingsSlot);
}

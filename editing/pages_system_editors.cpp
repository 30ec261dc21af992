// The pages of the system editors, laid over the right half of the system
// screen: master, program map, rhythm setup and partial reserves. The
// editors' fields stand under the headings of these panels.
#include <string>

#include "editing/pages_drawing.h"
#include "editing/saved_areas.h"
#include "model/memory_image.h"

using namespace page_drawing;

namespace {

// The program map and the rhythm setup share their frame: a shadow under
// both boards, an upper board for the part's MIDI and output settings and a
// lower one for the patch.
void BuildPartBoards(int16_t slot) {
  DefineWindow(slot, 38, Row(1), 78, ShadowBelow(Row(19)));
  ScratchShadow(39, ShadowBelow(Row(1)), 78, ShadowBelow(Row(19)));
  ScratchFrame(38, Row(1), 77, Row(9), 12);
}

void BuildLowerBoard() { ScratchFrame(38, HalfRow(9), 77, Row(19), 12); }

// The page's saved image back in place, its slot selected for the titles.
void RestorePage(int16_t slot) {
  RestoreUnder(slot, 0, 0);
  SelectWorld(1);
  SelectWindow(slot);
}

}  // namespace

void ShowMasterPage() {
  if (!Building()) {
    RestorePage(kMasterPageSlot);
    WorldLabel(80, 40, 5, " MASTER ");
    return;
  }
  SelectWorld(1);
  panels.ShadowsOn = false;  // the panels lie on the board: no shadows
  DefineWindow(kMasterPageSlot, 40, HalfRow(6), 78, ShadowBelow(HalfRow(14)));
  Board(40, HalfRow(6), 77, HalfRow(14));
  // Spaced differently from the system page's master section.
  DrawDoublePanel(40, 9, 62, 11, "   MODE     TIME     LEVEL ", "REVERB");
  DrawDoublePanel(63, 9, 77, 11, "  TUNE      VOLUME", "MASTER");
  SaveUnder(kMasterPageSlot);
}

void ShowProgramMapPage() {
  if (!Building()) {
    RestorePage(kProgramMapSlot);
    WorldLabel(37, 19, 5, "  PART " + std::string(1, static_cast<char>('0' + model.CurrentPart)) + "  ");
    WorldLabel(37, 110, 5, " PROGRAM MAP");
    return;
  }
  SelectWorld(1);
  panels.ShadowsOn = false;
  BuildPartBoards(kProgramMapSlot);
  DrawDoublePanel(38, 4, 62, 6, "PROGRAM    CHANNEL    RESERVE", "MIDI");
  DrawDoublePanel(63, 4, 77, 6, "LEVEL      PAN ", "OUTPUT");
  BuildLowerBoard();
  DrawPanel(38, 12, 77, 14, "BANK          NUMBER                 TIMBRE   ");
  DrawPanel(38, 15, 77, 17, "KEYSHIFT  FINE TUNE  BENDRANGE     ASSIGN     REVERB");
  SaveUnder(kProgramMapSlot);
}

void ShowRhythmSetupPage() {
  if (!Building()) {
    RestorePage(kRhythmSetupSlot);
    WorldLabel(37, 19, 5, " RHYTHM PART ");
    WorldLabel(37, 110, 5, " RHYTHM SETUP ");
    return;
  }
  SelectWorld(1);
  panels.ShadowsOn = false;
  BuildPartBoards(kRhythmSetupSlot);
  DrawDoublePanel(38, 4, 63, 6, "MIDI CH           RESERVE", "MIDI");
  DrawDoublePanel(64, 4, 77, 6, "MASTER", "OUTPUT");
  BuildLowerBoard();
  DrawPanel(38, 12, 77, 14, " KEY  #       TIMBRE        OUTPUT    PAN    REVERB");
  DrawPanel(38, 15, 77, 17, "KEYSHIFT     FINE TUNE     BENDRANGE       ASSIGN ");
  SaveUnder(kRhythmSetupSlot);
}

void ShowReservePage() {
  if (!Building()) {
    RestoreUnder(kReservePageSlot, 0, 0);  // the reserve editor writes the nine values
    return;
  }
  panels.ShadowsOn = false;
  DefineWindow(kReservePageSlot, 38, Row(8), 77, Row(11));
  DrawDoublePanel(38, 8, 77, 10, "PT1  PT2  PT3  PT4  PT5  PT6  PT7  PT8    PT R", "PARTIAL   RESERVES");
  SaveUnder(kReservePageSlot);
}

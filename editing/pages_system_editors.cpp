// The pages of the system editors, laid over the right half of the system
// screen: master, program map, rhythm setup and partial reserves. The
// editors' fields stand under the headings of these panels.
#include <string>

#include "editing/pages_drawing.h"
#include "model/memory_image.h"
#include "screen/saved_areas.h"

using namespace page_drawing;

namespace {

// The program map and the rhythm setup share their frame: a shadow under
// both boards, an upper board for the part's MIDI and output settings and a
// lower one for the patch. Each page has its slot, its title, the column
// where its MIDI panel ends (the OUTPUT panel begins behind it) and its
// headings.
struct PartBoardsPage {
  int16_t slot;
  std::string_view title;
  int16_t midiRight;
  std::string_view midi, output, timbre, tuning;
};

// Builds such a page once, saved; afterwards restores it with the part's
// label over the upper board and the page's title over the lower one.
void ShowPartBoards(const PartBoardsPage& page, const std::string& partLabel) {
  if (!Building()) {
    RestorePage(page.slot);
    WorldLabel(37, 19, 5, partLabel);
    WorldLabel(37, 110, 5, page.title);
    return;
  }
  SelectWorld(1);
  panelState.ShadowsOn = false;
  DefineWindow(page.slot, 38, Row(1), 78, ShadowBelow(Row(19)));
  ScratchShadow(39, ShadowBelow(Row(1)), 78, ShadowBelow(Row(19)));
  ScratchFrame(38, Row(1), 77, Row(9), 12);  // the upper board
  DrawDoublePanel(38, 4, page.midiRight, 6, page.midi, "MIDI");
  DrawDoublePanel(static_cast<int16_t>(page.midiRight + 1), 4, 77, 6, page.output, "OUTPUT");
  ScratchFrame(38, HalfRow(9), 77, Row(19), 12);  // the lower board
  DrawPanel(38, 12, 77, 14, page.timbre);
  DrawPanel(38, 15, 77, 17, page.tuning);
  SaveUnder(page.slot);
}

}  // namespace

void ShowMasterPage() {
  if (!Building()) {
    RestorePage(kMasterPageSlot);
    WorldLabel(80, 40, 5, " MASTER ");
    return;
  }
  SelectWorld(1);
  panelState.ShadowsOn = false;  // the panels lie on the board: no shadows
  DefineWindow(kMasterPageSlot, 40, HalfRow(6), 78, ShadowBelow(HalfRow(14)));
  Board(40, HalfRow(6), 77, HalfRow(14));
  // Spaced differently from the system page's master section.
  DrawDoublePanel(40, 9, 62, 11, "   MODE     TIME     LEVEL ", "REVERB");
  DrawDoublePanel(63, 9, 77, 11, "  TUNE      VOLUME", "MASTER");
  SaveUnder(kMasterPageSlot);
}

void ShowProgramMapPage() {
  ShowPartBoards(
      {kProgramMapSlot, " PROGRAM MAP", 62, "PROGRAM    CHANNEL    RESERVE", "LEVEL      PAN ",
       "BANK          NUMBER                 TIMBRE   ",
       "KEYSHIFT  FINE TUNE  BENDRANGE     ASSIGN     REVERB"},
      "  PART " + std::string(1, static_cast<char>('0' + modelState.CurrentPart)) + "  ");
}

void ShowRhythmSetupPage() {
  ShowPartBoards({kRhythmSetupSlot, " RHYTHM SETUP ", 63, "MIDI CH           RESERVE", "MASTER",
                  " KEY  #       TIMBRE        OUTPUT    PAN    REVERB",
                  "KEYSHIFT     FINE TUNE     BENDRANGE       ASSIGN "},
                 " RHYTHM PART ");
}

void ShowReservePage() {
  if (!Building()) {
    RestoreUnder(kReservePageSlot, 0, 0);  // the reserve editor writes the nine values
    return;
  }
  panelState.ShadowsOn = false;
  DefineWindow(kReservePageSlot, 38, Row(8), 77, Row(11));
  DrawDoublePanel(38, 8, 77, 10, "PT1  PT2  PT3  PT4  PT5  PT6  PT7  PT8    PT R",
                  "PARTIAL   RESERVES");
  SaveUnder(kReservePageSlot);
}

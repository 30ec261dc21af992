// The screen pages: fixed arrangements of panels, headings and boxed titles,
// each in a window slot of its own. Every page is drawn once at start-up with
// BuildingPages set (frame/page_build.h) and its screen bytes are saved;
// afterwards a page builder puts those bytes back and draws only the page's
// titles and live texts.
//
// Two screens result. The system screen: the parts list on the left, the
// system page (or one of the system editors' pages laid over it) on the right,
// the status panel at the bottom left. The timbre screen: the timbres page or
// the common page on the right with the partial headings below, and the
// partial parameter page over the whole screen while a partial is edited.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "timbrist_version.h"

// The page cache's start-up pass (BuildPages, frame/page_build.h).
struct PageBuildState {
  // 1 only during the start-up pass: the page builders draw their frames and
  // labels and save the screen under their windows instead of restoring it.
  uint8_t BuildingPages = 0;
};
extern PageBuildState pageBuildState;

// ---- Window slots of the pages ---------------------------------------------------

inline constexpr int16_t kEnvelopeTvfSlot = 11;      // TVF envelope graph, partial page
inline constexpr int16_t kEnvelopeTvaSlot = 12;      // TVA envelope graph, partial page
inline constexpr int16_t kStructureBoxSlot = 13;     // 13..16: structure boxes of partials 1..4
inline constexpr int16_t kPartialHeadingsSlot = 17;  // partial headings and switches
inline constexpr int16_t kProgramMapSlot = 18;       // program map page
inline constexpr int16_t kCommonPageSlot = 19;       // timbre common page
inline constexpr int16_t kPartialPageSlot = 20;      // partial parameter page, whole screen
inline constexpr int16_t kMasterPageSlot = 23;       // master page
inline constexpr int16_t kTimbresPageSlot = 24;      // timbres page (bank lists)
inline constexpr int16_t kReservePageSlot = 27;      // partial reserves page
inline constexpr int16_t kSystemPageSlot = 28;       // system screen, right half
inline constexpr int16_t kPartsListSlot = 29;        // system screen, left half
inline constexpr int16_t kStatusPanelSlot = 30;      // status panel
inline constexpr int16_t kRhythmSetupSlot = 31;      // rhythm setup page
inline constexpr int16_t kPageScratchSlot = 33;      // the page builders' scratch window

// The bottom title of the "CURRENT SYSTEM" panel: the program's name and
// version, two blanks, and the makers' credit.
inline constexpr std::string_view kSystemPanelCredit =
    "Timbrist v" TIMBRIST_VERSION "  Timbrist Team";

// ---- The pages' state ---------------------------------------------------------------

inline constexpr std::string_view kPcmKindLabel = "PCM ";
inline constexpr std::string_view kWaveKindLabel = "WAVE";

struct PageState {
  // The kind of each partial in the timbre's structure ("PCM " or "WAVE"),
  // entry p - 1 for partial p; set by DrawStructure as it draws the boxes,
  // shown by the timbre editor in its partial titles. Blank until then.
  std::array<std::string_view, 4> PartialKindLabel = {"    ", "    ", "    ", "    "};
};
extern PageState pageState;

// ---- The system screen ----------------------------------------------------------------

// Parts list (slot 29), system page (slot 28) and the status panel. Show mode:
// both halves restored, the title and the status panel drawn; the part lines,
// master values, unit number and system name are their owners' to draw.
void ShowSystemScreen();
// The " MT32 SYSTEM PAGE " title on the system page's plate.
void ShowSystemTitle();
// The status panel (slot 30), shown half a cell lower than it was built, with
// its THRU and TIMBRE texts.
void ShowStatusPanel();
// The unit number (DeviceId + 1) in the "CURRENT UNIT" panel.
void ShowUnitNumber();
// The system file name in the "CURRENT SYSTEM" panel.
void ShowSystemName();

// ---- The system editors' pages ----------------------------------------------------------

void ShowMasterPage();       // slot 23, titled " MASTER "
void ShowProgramMapPage();   // slot 18, titled with CurrentPart and " PROGRAM MAP"
void ShowRhythmSetupPage();  // slot 31, titled " RHYTHM PART " and " RHYTHM SETUP "
void ShowReservePage();      // slot 27; the reserve editor writes the values

// ---- The timbre screen ---------------------------------------------------------------------

// The timbres page (slot 24) with both bank names.
void ShowTimbresPage();
// The file name of CurrentBank on its name plate; an empty name leaves the
// plate as it is.
void ShowBankName();
// The timbre common page (slot 19) with the partial headings.
void ShowCommonPage();
// The partial headings (slot 17) with " ON" or "OFF" for each partial from
// the partial mute byte of CurrentTimbre.
void ShowPartialSwitches();
// The partial parameter page (slot 20), titled " TVF " and " TVA ".
void ShowPartialPage();
// One partial pair of the common page for structure code 0..12: the two
// partial boxes from pixel row `top` and four rows below it, and their
// connection (mix, ring with both outputs, ring only). Codes 13 and above
// draw nothing and leave PartialKindLabel as it is.
void DrawStructure(uint8_t code, int16_t top);

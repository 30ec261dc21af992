// The notice screen of the start-up: an upper box with the title label and
// the toolkit line, a lower box with two pages of text.
#include "frame/notice.h"

#include <array>

#include "editing/panels.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kNoticeWindow = 33;
constexpr int16_t kTextColumn = 18;  // of the lower box's lines
constexpr unsigned kReadingMs = 10000;
constexpr std::string_view kPrompt = " ( Press any key to continue )";

constexpr std::array<std::string_view, 3> kUpperLines = {
    "\" EASEL \"  Editing   System",
    "Roland MT-32 editor and",
    "librarian for the PC",
};

// Rows 14 to 23.
constexpr std::array<std::string_view, 10> kFirstPage = {
    "Timbrist edits the set-up of a Roland MT-32 sound",
    "module through an MPU-401 MIDI interface: timbres,",
    "their partials and envelopes, the nine parts, the",
    "rhythm keys and the system settings. Every change is",
    "sent at once, so you hear it while you edit.",
    "",
    "As a librarian it keeps two banks of 64 timbres and",
    "loads and saves banks and whole set-ups on disk.",
    "Without an MPU-401 it runs in DEMO mode: all but the",
    "exchange with the module works.",
};

// Rows 14, 15 and 17 to 22.
constexpr std::array<std::string_view, 2> kSecondPageHead = {
    "Copying",
    "-------",
};
constexpr std::array<std::string_view, 6> kSecondPageBody = {
    "You may copy Timbrist and give it to others freely,",
    "as long as it is passed on whole and unchanged and",
    "nothing is asked for it beyond the cost of copying.",
    "",
    "Timbrist comes with no warranty of any kind; you use",
    "it at your own risk.",
};

// Fills window 33 at these cells as a shadow.
void Shadow(int16_t col1, int16_t top, int16_t col2, int16_t bottom) {
  DefineWindow(kNoticeWindow, col1, top, col2, bottom);
  SelectWindow(kNoticeWindow);
  FillWindow(0);
}

void WaitThenPrompt() {
  pc::Delay(kReadingMs);
  PutText(31, 24, 0, kPrompt);
  pc::ReadKey();
}

}  // namespace

void ShowNotice() {
  const ToolkitState& t = toolkitState;
  MouseHide();
  ClearGraphicsScreen();
  ClearWholeScreen();

  // Upper part: the grey title box with the program's title label, and the
  // box of the toolkit line beneath it, on one shadow.
  Shadow(7, static_cast<int16_t>(RowY(1, 2) + t.QuarterCell), 37,
         static_cast<int16_t>(RowY(10, 7) + t.QuarterCell));
  DefineWindow(kNoticeWindow, 6, RowY(1, 2), 36, RowY(4, 0));
  OpenFrame(kNoticeWindow, 12);
  WorldLabel(130, 122, 5, ProgramTitle);
  DefineWindow(kNoticeWindow, 6, RowY(4, 0), 36, RowY(10, 7));
  OpenFrame(kNoticeWindow, 0);
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const int x = ScreenColumn(8) * t.CellWidth;
  for (size_t i = 0; i < kUpperLines.size(); ++i) {
    const int y = t.CellHeight * static_cast<int>(6 + i) + t.CellHeight / 3 + 1;
    bgi::OutTextXY(x, y, kUpperLines[i]);
  }

  // Lower part: the box of the notice pages, on its shadow.
  Shadow(17, static_cast<int16_t>(RowY(12, 2) + t.QuarterCell), 73,
         static_cast<int16_t>(RowY(24, 7) + t.QuarterCell));
  DefineWindow(kNoticeWindow, 16, RowY(12, 2), 72, RowY(24, 7));
  OpenFrame(kNoticeWindow, 0);
  for (size_t i = 0; i < kFirstPage.size(); ++i) {
    PutText(kTextColumn, static_cast<int16_t>(14 + i), 0, kFirstPage[i]);
  }
  WaitThenPrompt();

  OpenFrame(kNoticeWindow, 0);
  for (size_t i = 0; i < kSecondPageHead.size(); ++i) {
    PutText(kTextColumn, static_cast<int16_t>(14 + i), 0, kSecondPageHead[i]);
  }
  for (size_t i = 0; i < kSecondPageBody.size(); ++i) {
    PutText(kTextColumn, static_cast<int16_t>(17 + i), 0, kSecondPageBody[i]);
  }
  WaitThenPrompt();
}

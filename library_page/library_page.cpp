// The library page: search line, list, cursor, audition and the choice.
#include "library_page/library_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editing/pages.h"
#include "editing/pages_drawing.h"
#include "input/audition.h"
#include "input/command_wait.h"
#include "library_page/library_rows.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/dos/key_codes.h"
#include "platform/dos/keys.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "shared/editing_state.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

LibraryPageState libraryPageState;

namespace {

using namespace page_drawing;

constexpr const char* kLibraryPrompt = "LIBRARY: type to find, <Rtn>, <Esc>";
constexpr const char* kNoLibraryPrompt = "LIBRARY: <Esc>";
constexpr size_t kSearchChars = 18;  // what the search line has room for beside the count
constexpr int16_t kLeftColumn = 38, kRightColumn = 77;
constexpr int16_t kTextColumn = 39;
constexpr int16_t kListWindow = 34;    // the list's frame
constexpr int16_t kCursorWindow = 35;  // the row under the cursor
constexpr int16_t kSearchWindow = 36;  // the search line
constexpr uint16_t kLeftButtonOnly = 1;

bool MelodicPart() {
  return modelState.CurrentPart >= 1 && modelState.CurrentPart <= 8;
}

void DefaultTextStyle() {
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
}

// The window over the cells of one text row between the page's borders.
void DefineRowWindow(int16_t window, int16_t row) {
  const ToolkitState& t = toolkitState;
  DefaultTextStyle();
  const int16_t top =
      static_cast<int16_t>(t.CellHeight * row - bgi::TextHeight("M") + t.BaselineOffset);
  const int16_t bottom = static_cast<int16_t>(t.CellHeight * row + t.BaselineOffset - 1);
  DefineWindow(window, kTextColumn, top, kRightColumn - 1, bottom);
}

void ShowSearchLine() {
  LibraryPageState& s = libraryPageState;
  DefineRowWindow(kSearchWindow, kLibrarySearchRow);
  SelectWindow(kSearchWindow);
  FillWindow(0);
  std::string text = s.SearchText.size() > kSearchChars
                         ? s.SearchText.substr(s.SearchText.size() - kSearchChars)
                         : s.SearchText;
  PutText(kTextColumn, kLibrarySearchRow, 0, "Find: " + text + "_");
  const std::string count = std::to_string(s.MatchCount) + " found";
  PutText(static_cast<int16_t>(kRightColumn - 1 - count.size()), kLibrarySearchRow, 0, count);
}

void InvertCursorRow() {
  DefineRowWindow(kCursorWindow,
                  static_cast<int16_t>(kLibraryFirstRow + libraryPageState.CursorRow));
  SelectWindow(kCursorWindow);
  InvertWindowArea();
}

// Lines in the list's rows, each row cleared first; rows without a line stay
// clear.
void ShowLines(const std::vector<std::string>& lines) {
  for (int16_t i = 0; i < kLibraryRows; ++i) {
    const int16_t row = static_cast<int16_t>(kLibraryFirstRow + i);
    DefineRowWindow(kCursorWindow, row);
    SelectWindow(kCursorWindow);
    FillWindow(0);
    if (static_cast<size_t>(i) < lines.size()) PutText(kTextColumn, row, 0, lines[i]);
  }
}

// The list's rows from FirstShown, fetched anew.
void ShowList() {
  LibraryPageState& s = libraryPageState;
  s.Shown = FetchLibraryRows(s.FirstShown, kLibraryRows);
  DrawLibraryList();
}

const LibraryRow* RowUnderCursor() {
  const size_t i = static_cast<size_t>(libraryPageState.CursorRow);
  return i < libraryPageState.Shown.size() ? &libraryPageState.Shown[i] : nullptr;
}

// The cursor onto its row; with audition on, the timbre there sounds on the
// current part and the parts list says so, as the bank view does.
void SelectCursorRow(bool audition) {
  const LibraryRow* row = RowUnderCursor();
  if (!row) return;
  InvertCursorRow();
  if (!audition || !MelodicPart() || row->id == libraryPageState.AuditionedId) return;
  libraryPageState.AuditionedId = row->id;
  TimbreSlot slot{};
  FrameLibraryTimbre(*row, 1, slot);
  SendTimbreOf(slot, MemoryAddress(ImageArea::TimbreTemporary, modelState.CurrentPart));
  std::string name = " ";
  for (uint8_t c : slot.timbre.common.name) name += static_cast<char>(c);
  PutText(6, static_cast<int16_t>(2 * modelState.CurrentPart + 1), 0, name);
}

void DeselectCursorRow() {
  if (RowUnderCursor()) InvertCursorRow();
}

// Moves the cursor to match `target` (clamped), scrolling as needed.
void MoveTo(int32_t target) {
  LibraryPageState& s = libraryPageState;
  if (s.MatchCount == 0) return;
  target = std::clamp<int32_t>(target, 0, s.MatchCount - 1);
  int32_t first = s.FirstShown;
  if (target < first) first = target;
  if (target >= first + kLibraryRows) first = target - kLibraryRows + 1;
  s.CursorRow = static_cast<int16_t>(target - first);
  if (first != s.FirstShown) {
    s.FirstShown = first;
    ShowList();
  }
}

int32_t CursorMatch() {
  return libraryPageState.FirstShown + libraryPageState.CursorRow;
}

// A left click: a row of the list takes the cursor.
void ClickAt(int16_t column, int16_t row) {
  if (column < kLeftColumn || column > kRightColumn) return;
  if (row < kLibraryFirstRow - 1 || row > kLibraryLastRow - 1) return;
  // The mouse's row is the text row above the one whose baseline it is on.
  const int32_t target = libraryPageState.FirstShown + (row + 1 - kLibraryFirstRow);
  if (target < libraryPageState.MatchCount) MoveTo(target);
}

bool Printable(uint8_t key) {
  return key >= 0x20 && key < 0x7F;
}

// An extended key by its scan code; one the page does not know does nothing.
void ExtendedKey(uint8_t code) {
  using namespace keys;
  const int32_t here = CursorMatch();
  switch (code) {
    case kUp:
      MoveTo(here - 1);
      break;
    case kDown:
      MoveTo(here + 1);
      break;
    case kPgUp:
      MoveTo(here - kLibraryRows);
      break;
    case kPgDn:
      MoveTo(here + kLibraryRows);
      break;
    case kHome:
      MoveTo(0);
      break;
    case kEnd:
      MoveTo(libraryPageState.MatchCount - 1);
      break;
    default:
      if (code >= pc::scan::kAlt1 && code < pc::scan::kAlt1 + 7) {
        // Alt+1..Alt+7: the note of the digit, since digits go to the search.
        inputState.LastKey = static_cast<uint8_t>('1' + code - pc::scan::kAlt1);
        AuditionNoteToggle();
        ShowMessage("NOTE ON    Velocity: " + NumberText(inputState.Velocity, 3));
      } else if (code == pc::scan::kAlt1 + 9) {
        StepVelocity();  // Alt+0
      }
      break;
  }
}

}  // namespace

void FindInLibrary() {
  LibraryPageState& s = libraryPageState;
  s.MatchCount = CountLibraryMatches(s.SearchText);
  s.FirstShown = 0;
  s.CursorRow = 0;
  ShowList();
}

void DrawLibraryList() {
  ShowSearchLine();
  std::vector<std::string> lines;
  for (const LibraryRow& row : libraryPageState.Shown) lines.push_back(RowText(row));
  ShowLines(lines);
}

LibraryChoice RunLibraryPage(bool audition, uint16_t slotNumber, TimbreSlot& chosen) {
  LibraryPageState& s = libraryPageState;
  s.AuditionedId.clear();
  SelectWorld(1);
  DefineWindow(kListWindow, kLeftColumn, Row(1), kRightColumn, RowY(18, 7));
  SetWindowTitle(kListWindow, "LIBRARY");
  OpenFrame(kListWindow, 0);
  const std::vector<std::string> absent = OpenLibraryView();
  if (!absent.empty()) {
    ShowLines(absent);
  } else {
    s.MatchCount = CountLibraryMatches(s.SearchText);
    if (CursorMatch() >= s.MatchCount) s.FirstShown = 0, s.CursorRow = 0;
    ShowList();
  }
  const char* prompt = absent.empty() ? kLibraryPrompt : kNoLibraryPrompt;
  ShowMessage(prompt);
  for (;;) {
    if (absent.empty()) SelectCursorRow(audition);
    WaitTypedKey(0);
    if (absent.empty()) DeselectCursorRow();
    if (inputState.NoteSounding) {
      // A key while a note sounds only stops it.
      AuditionNoteOff();
      ShowMessage(prompt);
      continue;
    }
    if (editingState.ExitRequest) {
      editingState.ExitRequest = false;
      return LibraryChoice::Left;
    }
    const uint8_t key = inputState.LastKey;
    if (key == keys::kEsc) return LibraryChoice::Left;
    if (key == keys::kEnter) {
      const LibraryRow* row = absent.empty() ? RowUnderCursor() : nullptr;
      if (!row) {
        Beep();
        continue;
      }
      FrameLibraryTimbre(*row, slotNumber, chosen);
      return LibraryChoice::Chosen;
    }
    if (key == keys::kSpace && editingState.SpaceRequest)
      continue;  // the right button: nothing here
    if (!absent.empty()) {
      if (key != 0)
        Beep();
      else if (pc::KeyPressed())
        pc::ReadKey();
      continue;
    }
    if (key == keys::kBackspace) {
      if (!s.SearchText.empty()) {
        s.SearchText.pop_back();
        FindInLibrary();
      }
      continue;
    }
    if (key != 0) {
      if (Printable(key)) {
        s.SearchText.push_back(static_cast<char>(key));
        FindInLibrary();
      } else {
        Beep();
      }
      continue;
    }
    // An extended key, or a click reported by position.
    if (pc::KeyPressed()) {
      ExtendedKey(pc::ReadKey());
    } else if (mouseState.MousePresent) {
      editingState.MouseClick = false;
      MousePoll();
      if (editingState.MouseClick && mouseState.Buttons == kLeftButtonOnly)
        ClickAt(editingState.ClickColumn, editingState.ClickRow);
      editingState.MouseClick = false;
    }
  }
}

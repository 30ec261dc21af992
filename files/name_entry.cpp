// The file-name entry field.
#include "editing/field_engine.h"
#include "files/directory.h"
#include "input/command_wait.h"
#include "mouse/mouse.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kLabelLeft = 12;  // "File Name :" starts this many columns left of the field

// The characters a DOS base name may hold here: no dot, no blank and no
// path character, so a name never leaves the disk's folder.
bool NameChar(uint8_t key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ':' || key == '_' ||
         key == '-';
}

// DOS keeps eight characters of a base name and drops the rest without a
// word, so PADS-V1-01 and PADS-V1-02 would both be saved as PADS-V1-. The
// field's ten cells hold a drive ("A:") and eight; a character that would
// make the part after the drive longer than eight is refused with a beep.
// Once the ten cells are full, further characters are ignored silently.
constexpr size_t kBaseNameMax = 8;

bool FitsDosName(const std::string& name) {
  const size_t drive = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  return name.size() - drive <= kBaseNameMax;
}

}  // namespace

void FileNameEntry(std::string& name, int16_t column, int16_t row) {
  const int16_t y = static_cast<int16_t>(RowY(row, 0) + toolkitState.BaselineOffset);
  DefineWindow(kDirectoryWindow, column, y, static_cast<int16_t>(column + kFileNameMax - 1),
               static_cast<int16_t>(y + 1));
  int16_t position = column;
  // The bar blinks on its own: a field cursor shown elsewhere stays as it is.
  const bool otherCursorShown = editingState.CursorShown;
  editingState.CursorShown = false;

  MouseHide();
  PutText(static_cast<int16_t>(column - kLabelLeft), row, 0, "File Name :");
  name.clear();
  for (;;) {
    WaitCommandKey(kDirectoryWindow);
    HideFieldCursor(kDirectoryWindow);
    const uint8_t key = inputState.LastKey;
    if (key == keys::kEnter) break;
    // Both mouse buttons leave the wait's "_" in LastKey: they cancel like
    // Esc rather than type an underscore.
    if (key == keys::kEsc || editingState.ExitRequest) {
      name.clear();
      break;
    }
    if (NameChar(key) && name.size() >= kFileNameMax) {
      // the field is full
    } else if (NameChar(key) && FitsDosName(name + static_cast<char>(key))) {
      PutText(position, row, 0, std::string(1, static_cast<char>(key)));
      name += static_cast<char>(key);
      ++position;
    } else if (key == keys::kBackspace) {
      if (position > column) {
        --position;
        PutText(position, row, 0, " ");
        name.pop_back();
      }
    } else {
      // An extended key's scan code goes with its 0, or it would come back
      // as a letter of the name (Up as "H").
      if (key == 0 && pc::KeyPressed()) pc::ReadKey();
      Beep();
    }
  }
  MouseShow();
  if (pc::KeyPressed()) inputState.LastKey = pc::ReadKey();
  editingState.CursorShown = otherCursorShown;
}

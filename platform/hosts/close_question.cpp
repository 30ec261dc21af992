// The close question's text, item by item.
#include "platform/hosts/close_question.h"

#include "platform/pc.h"

namespace pc {

// Each known bit set in lost adds its own line, in this fixed order whatever the combination; two
// bits give the heading and two items, 0 the heading alone.
std::string CloseQuestionText(uint8_t lost) {
  std::string text = "Closing the window switches the PC off. Timbrist would lose:\n";
  if (lost & kLostSetUp) text += "- the set-up, changed since it was loaded or saved\n";
  if (lost & kLostBank1) text += "- bank 1, changed since it was loaded or saved\n";
  if (lost & kLostBank2) text += "- bank 2, changed and not saved\n";
  if (lost & kLostEditedCopy) text += "- the copied timbre, edited and not inserted\n";
  return text;
}

}  // namespace pc

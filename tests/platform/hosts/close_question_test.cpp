// The window's close question: what it says for each kind of unsaved work.
#include "platform/hosts/close_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"

namespace {

// Compares the close question with whole strings: a fixed first line, then one line for each kind
// of work whose bit is set in the mask. As the whole text is compared, an extra line, a missing
// one or another order fails the case.
TEST(CloseQuestion, NamesEachKindOfUnsavedWorkAndNothingElse) {
  const std::string setUp = "- the set-up, changed since it was loaded or saved\n";
  const std::string bank1 = "- bank 1, changed since it was loaded or saved\n";
  const std::string bank2 = "- bank 2, changed and not saved\n";
  const std::string copy = "- the copied timbre, edited and not inserted\n";
  const std::string head = "Closing the window switches the PC off. Timbrist would lose:\n";
  struct Case {
    uint8_t lost;
    std::string text;
  };
  // The combined masks fix the order of the lines; the first of them leaves a gap at bank 1.
  const Case cases[] = {
      {pc::kLostSetUp, head + setUp},
      {pc::kLostBank1, head + bank1},
      {pc::kLostBank2, head + bank2},
      {pc::kLostEditedCopy, head + copy},
      {pc::kLostSetUp | pc::kLostBank2, head + setUp + bank2},
      {pc::kLostSetUp | pc::kLostBank1 | pc::kLostBank2 | pc::kLostEditedCopy,
       head + setUp + bank1 + bank2 + copy},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::CloseQuestionText(c.lost), c.text) << "bits " << int{c.lost};
}

}  // namespace

// The message line and its hot keys.
#include <gtest/gtest.h>

#include "editing/screen/message_line.h"
#include "toolkit/toolkit_harness.h"

namespace {

// Shows messages on the simulated screen and checks the hot-key table they leave in
// messageLineState and the pixels they draw. The table is copied out during the run and compared
// afterwards, used pairs first and free ones behind them. The pixel tests draw a reference on a
// cleared screen in the same run and require the two pictures to be identical.
struct HotKeyCase {
  const char* adapter;
  const char* text;
  std::vector<std::pair<int, char>> pairs;  // column, letter
};

// The column is 39 plus the index of the sign: in "Disk Load : <D>ir" that index is 14, giving 53,
// and the letter is the character before it. Of fourteen signs only the first eleven are expected
// in the table, and a sign that opens the message gets a blank as its letter.
TEST(MessageLine, EachGreaterThanSignRecordsItsColumnAndLetter) {
  const HotKeyCase cases[] = {
      {"vga", "Disk Load : <D>ir,  <L>oad,  <Esc>", {{53, 'D'}, {61, 'L'}, {72, 'c'}}},
      {"herc", "Disk Load : <D>ir,  <L>oad,  <Esc>", {{53, 'D'}, {61, 'L'}, {72, 'c'}}},
      {"cga", "Release Copied Timbre? : Y>es,  N>o", {{65, 'Y'}, {72, 'N'}}},
      {"vga", "NOTE ON    Velocity:  90", {}},
      {"vga", ">>>>>>>>>>>>>>", {{39, ' '}, {40, '>'}, {41, '>'}, {42, '>'}, {43, '>'}, {44, '>'}, {45, '>'},
                                 {46, '>'}, {47, '>'}, {48, '>'}, {49, '>'}}},
  };
  for (const HotKeyCase& c : cases) {
    MessageLineState seen;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      // Fills three pairs first, so that one left over would show up in the cases with fewer
      // signs.
      ShowMessage("A>B>C>");
      ShowMessage(c.text);
      seen = messageLineState;
    });
    SCOPED_TRACE(std::string(c.adapter) + " \"" + c.text + "\"");
    for (int k = 0; k < kHotKeyPairs; ++k) {
      const HotKeyPair& pair = seen.MessageHotKeys[k];
      if (k < static_cast<int>(c.pairs.size())) {
        EXPECT_EQ(pair.Column, c.pairs[k].first) << "pair " << k;
        EXPECT_EQ(pair.Letter, static_cast<uint8_t>(c.pairs[k].second)) << "pair " << k;
      } else {
        EXPECT_TRUE(pair.Column == 0xFF && pair.Letter == 0xFF) << "pair " << k << " is free";
      }
    }
  }
}

TEST(MessageLine, AShorterMessageLeavesNoTraceOfTheLongerOne) {
  for (const char* adapter : {"vga", "cga", "herc"}) {
    std::vector<uint8_t> shown, expected;
    tktest::Run(adapter, "", [&] {
      tktest::StartGraphics();
      ShowMessage("SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
      ShowMessage("Audition : On");
      shown = tktest::Pixels();
      bgi::ClearDevice();
      ShowMessage("Audition : On");
      expected = tktest::Pixels();
    });
    SCOPED_TRACE(adapter);
    EXPECT_TRUE(shown == expected);
  }
}

TEST(MessageLine, TheLineSitsAtColumn39OfRow22) {
  std::vector<uint8_t> shown, expected;
  tktest::Run("ega", "", [&] {
    tktest::StartGraphics();
    bgi::SetColor(toolkitState.MaxColor);
    ShowMessage("Initializing Librarian ....");
    shown = tktest::Pixels();
    bgi::ClearDevice();
    bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
    // On EGA this is x = 312 and y = 306, two pixels above the top of the row's 14-pixel cell.
    bgi::OutTextXY(39 * 8, 22 * 14 - 2, "Initializing Librarian ....");
    expected = tktest::Pixels();
  });
  EXPECT_TRUE(shown == expected);
}

}  // namespace

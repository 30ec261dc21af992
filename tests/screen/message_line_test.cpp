// The message line and its hot keys.
#include "screen/message_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_harness.h"

namespace {

// Draws messages inside tktest::Run on several adapters and compares what they leave behind: the
// hot key pairs in messageLineState and the pixels of the screen. Each body starts the graphics
// before it draws and copies state and pixels into locals, which are checked once the run is over.
// The pairs are shared state that the next message replaces, so they are copied right after the
// call under test. A HotKeyCase holds one adapter, one message and the pairs expected from it, in
// order.
struct HotKeyCase {
  const char* adapter;
  const char* text;
  std::vector<std::pair<int, char>> pairs;  // column, letter
};

TEST(MessageLine, EachGreaterThanSignRecordsItsColumnAndLetter) {
  // The text starts at column 39 and a pair holds the column of the '>' itself: in the first row
  // that sign is character 14, so 39 + 14 = 53. The letter is the one just before it, hence 'c'
  // for <Esc>. A '>' at the very start has nothing before it and gets a blank. The last row lists
  // pairs for only the first eleven of its fourteen signs.
  const HotKeyCase cases[] = {
      {"vga", "Disk Load : <D>ir,  <L>oad,  <Esc>", {{53, 'D'}, {61, 'L'}, {72, 'c'}}},
      {"herc", "Disk Load : <D>ir,  <L>oad,  <Esc>", {{53, 'D'}, {61, 'L'}, {72, 'c'}}},
      {"cga", "Release Copied Timbre? : Y>es,  N>o", {{65, 'Y'}, {72, 'N'}}},
      {"vga", "NOTE ON    Velocity:  90", {}},
      {"vga",
       ">>>>>>>>>>>>>>",
       {{39, ' '},
        {40, '>'},
        {41, '>'},
        {42, '>'},
        {43, '>'},
        {44, '>'},
        {45, '>'},
        {46, '>'},
        {47, '>'},
        {48, '>'},
        {49, '>'}}},
  };
  for (const HotKeyCase& c : cases) {
    MessageLineState seen;
    tktest::Run(c.adapter, "", [&] {
      tktest::StartGraphics();
      // This message fills three pairs first. Rows that expect two or none would show any pair
      // that the next message failed to clear.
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
        // A free pair has 0xFF in both bytes.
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
      // The reference is the short message on an empty screen, so any pixel left of the longer one
      // makes the two pictures differ.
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
    // Column 39 at 8 pixels each is x = 312; row 22 at 14 lines each is 308, less 2 gives y = 306.
    bgi::OutTextXY(39 * 8, 22 * 14 - 2, "Initializing Librarian ....");
    expected = tktest::Pixels();
  });
  EXPECT_TRUE(shown == expected);
}

}  // namespace

namespace {

// News on the message line (the MIDI port gone or back) comes in the middle
// of whatever the program is doing: the line's pixels (a prompt, and an entry
// cursor inverted on it), its hot keys and the drawing settings are as they
// were once the news has been shown for its two seconds with a beep.
TEST(MessageLine, NewsGivesTheLineBackAsItWas) {
  for (const char* adapter : {"vga", "cga", "herc"}) {
    std::vector<uint8_t> before, after;
    MessageLineState keysBefore, keysAfter;
    bgi::FillSettingsType fill;
    bgi::TextSettingsType text;
    uint8_t pattern[8] = {};
    int x = 0, y = 0, color = 0;
    uint64_t took = 0;
    const uint8_t kPattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto run = tktest::Run(adapter, "", [&] {
      tktest::StartGraphics();
      ShowMessage("Insert  : <Ins>,  <Esc>");
      // The cursor covers the eight pixel rows just above this baseline. Being an inversion, it
      // would not come back if the prompt were simply printed again; the pixels themselves have to
      // return.
      const int baseline = toolkitState.CellHeight * 22 + toolkitState.BaselineOffset;
      for (int row = baseline - 8; row < baseline; ++row)
        bgi::InvertScreenBytes(row, 70, 3);  // a cursor
      // These settings differ from plain horizontal text in the default font, so code that put
      // back fixed defaults instead of the caller's values would fail.
      bgi::SetFillPattern(kPattern, 1);
      bgi::SetTextStyle(bgi::SmallFont, bgi::VertDir, 4);
      bgi::SetTextJustify(bgi::CenterText, bgi::TopText);
      bgi::MoveTo(123, 45);
      bgi::SetColor(0);
      before = tktest::Pixels();
      keysBefore = messageLineState;
      // The clock is read directly before and after the call, so `took` holds the time of the news
      // alone, in microseconds.
      const uint64_t start = pc::Micros();
      ShowNewsOnMessageLine("MIDI PORT LOST !");
      took = pc::Micros() - start;
      after = tktest::Pixels();
      keysAfter = messageLineState;
      bgi::GetFillSettings(fill);
      bgi::GetFillPattern(pattern);
      bgi::GetTextSettings(text);
      x = bgi::GetX(), y = bgi::GetY(), color = bgi::GetColor();
    });
    SCOPED_TRACE(adapter);
    EXPECT_TRUE(before == after) << "the screen as it was";
    for (int k = 0; k < kHotKeyPairs; ++k) {
      EXPECT_EQ(keysAfter.MessageHotKeys[k].Column, keysBefore.MessageHotKeys[k].Column)
          << "pair " << k;
      EXPECT_EQ(keysAfter.MessageHotKeys[k].Letter, keysBefore.MessageHotKeys[k].Letter)
          << "pair " << k;
    }
    // The fill settings only tell that a user pattern is active; its eight bytes have to be read
    // and compared separately.
    EXPECT_EQ(fill.pattern, bgi::UserFill);
    EXPECT_EQ(fill.color, 1);
    EXPECT_TRUE(std::equal(pattern, pattern + 8, kPattern));
    EXPECT_EQ(text.font, bgi::SmallFont);
    EXPECT_EQ(text.direction, bgi::VertDir);
    EXPECT_EQ(text.charSize, 4);
    EXPECT_EQ(text.horiz, bgi::CenterText);
    EXPECT_EQ(text.vert, bgi::TopText);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(color, 0);
    EXPECT_GE(took, 2'000'000u) << "shown for two seconds";
    EXPECT_FALSE(run.Times("beep").empty());
  }
}

}  // namespace

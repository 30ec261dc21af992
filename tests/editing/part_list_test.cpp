// The parts list, the timbre names, the master values and the part cursor on
// the system screen.
#include <gtest/gtest.h>

#include "tests/editing/system_editors_harness.h"

namespace {

using namespace sysedtest;

// Draws single pieces of the system screen, reads them back as text or pixels and compares them
// with fixed values. The screen tests change the shared state inside the body given to
// RunOnSystemScreen, call the drawing routine and copy the result into locals, which are checked
// once the run has ended. The harness has drawn the whole screen before the body starts, so a
// changed value needs its own drawing call to appear. The cursor tests compare pixels around
// MarkPart and also check the channel and MIDI messages it leaves.
const std::vector<std::string> kScreens = {"vga", "cga", "herc"};

// Sets the five bytes behind a line, redraws it and reads its four columns. Program and channel
// are stored from 0 and shown from 1, so program 127 reads "128" and channel 15 reads "16 ", while
// channel 16 reads "OFF"; the level is shown as stored.
TEST(PartList, EachLineShowsTimbreProgramChannelAndLevel) {
  struct Case {
    const char* what;
    uint8_t part, group, number, program, channel, level;
    std::string name, programText, channelText, levelText;
  };
  const Case cases[] = {
      {"preset of group A", 1, 0, 0, 0, 0, 0, " AcouPiano1", "  1", " 1 ", "  0"},
      {"preset of group B", 2, 1, 63, 127, 15, 100, " JungleTune", "128", "16 ", "100"},
      {"memory timbre slot 11", 3, 2, 10, 9, 16, 55, "*Memory 11 ", " 10", "OFF", " 55"},
      {"rhythm group reads memory too", 4, 3, 10, 50, 2, 7, "*Memory 11 ", " 51", " 3 ", "  7"},
      {"rhythm part has no program", 9, 0, 0, 0, 9, 80, " Rhythm    ", "   ", "10 ", " 80"},
  };
  for (const std::string& adapter : kScreens) {
    std::vector<std::vector<std::string>> seen;
    RunOnSystemScreen(adapter, "", [&] {
      // Slots count from 1 but timbreNumber from 0, so slot 11 is number 10 in the cases.
      NameMemorySlot(11, "Memory 11 ");
      for (const Case& c : cases) {
        SystemImage& image = modelState.image;
        image.partSetup[c.part - 1].patch.timbreGroup = c.group;
        image.partSetup[c.part - 1].patch.timbreNumber = c.number;
        image.partSetup[c.part - 1].outputLevel = c.level;
        image.partProgram[c.part - 1] = c.program;
        image.systemArea.midiChannel[c.part - 1] = c.channel;
        ShowPartLine(c.part);
        // Part lines are two rows apart: part 1 is on row 3, part 9 on row 19.
        const int row = 2 * c.part + 1;
        seen.push_back(
            {TextAt(6, row, 11), TextAt(19, row, 3), TextAt(25, row, 3), TextAt(30, row, 3)});
      }
    });
    ASSERT_EQ(seen.size(), std::size(cases)) << adapter;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(adapter + ": " + c.what);
      EXPECT_EQ(seen[i][0], c.name);
      EXPECT_EQ(seen[i][1], c.programText);
      EXPECT_EQ(seen[i][2], c.channelText);
      EXPECT_EQ(seen[i][3], c.levelText);
    }
  }
}

TEST(PartList, AllLinesOfTheBuiltInSetUp) {
  std::vector<std::string> lines;
  RunOnSystemScreen("vga", "", [&] {
    for (int part = 1; part <= 9; ++part) {
      const int row = 2 * part + 1;
      lines.push_back(TextAt(6, row, 11) + "|" + TextAt(19, row, 3) + "|" + TextAt(25, row, 3) +
                      "|" + TextAt(30, row, 3));
    }
    pagestest::Screenshot("parts_list_vga");
  });
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], " Slap Bass1| 69| 2 | 80");
  EXPECT_EQ(lines[8], " Rhythm    |   |10 | 80");
}

TEST(TimbreNames, PatchAndMemoryNamesWriteElevenCharacters) {
  std::string patchPreset, patchMemory, memory;
  RunOnSystemScreen("vga", "", [&] {
    NameMemorySlot(64, "Last Slot ");
    // The first two bytes are timbre group and number: group 1 holds presets, while group 2 with
    // number 63 is memory slot 64, named above.
    modelState.image.patchMemory[5] = {1, 2, 24, 50, 12, 0, 1, 0};
    modelState.image.patchMemory[6] = {2, 63, 24, 50, 12, 0, 1, 0};
    ShowPatchTimbreName(65, 14, 5);
    patchPreset = TextAt(65, 14, 11);
    ShowPatchTimbreName(65, 14, 6);  // overwrites the preset name whole
    patchMemory = TextAt(65, 14, 11);
    ShowMemoryTimbreName(63, 46, 14);
    memory = TextAt(46, 14, 11);
  });
  EXPECT_EQ(patchPreset, " Elec Bass1");
  EXPECT_EQ(patchMemory, "*Last Slot ");
  EXPECT_EQ(memory, "*Last Slot ");
}

// One tune step is worth 0.2: 427.4 + 63 * 0.2 = 440.0, and 427.4 + 127 * 0.2 = 452.8. Padding the
// tenths to two characters puts the blank after the point.
TEST(MasterValues, TuneTextHasItsTenthsInTwoCharacters) {
  struct Case {
    uint8_t tune;
    std::string text;
  };
  const Case cases[] = {
      {0, "427. 4"}, {63, "440. 0"}, {127, "452. 8"}, {1, "427. 6"}, {3, "428. 0"}};
  for (const Case& c : cases) EXPECT_EQ(MasterTuneText(c.tune), c.text) << "tune " << int(c.tune);
}

TEST(MasterValues, AllFiveOnRowEleven) {
  for (const std::string& adapter : kScreens) {
    std::string mode, time, level, tune, volume;
    RunOnSystemScreen(adapter, "", [&] {
      SystemArea& sys = modelState.image.systemArea;
      sys.reverbMode = 3;
      sys.reverbTime = 7;
      sys.reverbLevel = 0;
      sys.masterTune = 127;
      sys.masterVolume = 100;
      // The harness has already drawn this row with the built-in values, so this call must
      // overwrite them in full.
      ShowMasterValues();
      mode = TextAt(43, 11, 5);
      time = TextAt(50, 11, 3);
      level = TextAt(57, 11, 3);
      tune = TextAt(65, 11, 6);
      volume = TextAt(73, 11, 3);
    });
    EXPECT_EQ(mode, "Delay") << adapter;
    EXPECT_EQ(time, "  7") << adapter;
    EXPECT_EQ(level, "  0") << adapter;
    EXPECT_EQ(tune, "452. 8") << adapter;
    EXPECT_EQ(volume, "100") << adapter;
  }
}

// ---- The part cursor ---------------------------------------------------------------------

struct CursorRun {
  Outcome run;
  // The pixels of the cursor's rectangle at each stage.
  std::vector<uint8_t> before, once, twice, off;
  uint8_t channel = 0;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::string thru;
};

// MarkPart on twice and then off, for `part` (or the master section), with
// the channel of part 1 current before.
CursorRun MarkTwiceThenOff(const std::string& adapter, uint8_t part, bool master) {
  CursorRun r;
  r.run = RunOnSystemScreen(adapter, "", [&] {
    modelState.CurrentPart = part;
    editingState.MasterSelected = master;
    // The whole screen is copied because the cursor's rectangle is known only after the first
    // MarkPart has filled its window slot.
    const std::vector<uint8_t> screen = pagestest::Pixels();
    MarkPart(true);
    // This is a reference, so area reads the bounds as they stand at each call; the last sample
    // needs the slot to keep its rectangle after MarkPart(false).
    const WindowSlot& w = toolkitState.Windows[kPartCursorWindow];
    r.left = w.Left;
    r.top = w.Top;
    r.right = w.Right;
    r.bottom = w.Bottom;
    const int width = pc::TheDisplay().width;
    const auto area = [&](const std::vector<uint8_t>& pixels) {
      std::vector<uint8_t> out;
      // Left and Right are columns of 8 pixels, Top and Bottom are pixel rows, and all four are
      // inclusive: columns 0 to 1 cover x 0 to 15.
      for (int y = w.Top; y <= w.Bottom; ++y)
        for (int x = 8 * w.Left; x <= 8 * w.Right + 7; ++x)
          out.push_back(pixels[static_cast<size_t>(y) * width + x]);
      return out;
    };
    r.before = area(screen);
    r.once = area(pagestest::Pixels());
    MarkPart(true);
    r.twice = area(pagestest::Pixels());
    r.channel = mpuState.CurrentChannel;
    r.thru = StatusThru();
    MarkPart(false);
    r.off = area(pagestest::Pixels());
  });
  return r;
}

TEST(PartCursor, OnTwiceInvertsOnceAndOffPutsTheScreenBack) {
  struct Case {
    const char* adapter;
    uint8_t part;
    bool master;
    int16_t left, top, right, bottom;  // window 22 in screen columns and pixel rows
    uint8_t channel;
    std::string thru;
  };
  // VGA cells are 14 pixels high, CGA's 8; Hercules moves every column by 4;
  // the master section's title bars are 9 pixels high on VGA.
  const Case cases[] = {
      {"vga", 3, false, 0, 77, 1, 105, 3, "Ch:  4"},
      {"cga", 9, false, 0, 140, 1, 156, 9, "Ch: 10"},
      {"herc", 1, false, 4, 21, 5, 49, 1, "Ch:  2"},
      {"vga", 1, true, 40, 126, 77, 135, 1, "Ch:  2"},
  };
  // A part's key starts at 2 * part - 0.5 cells and ends two cells lower: part 3 on VGA gives 5.5
  // * 14 = 77 and 7.5 * 14 = 105, part 9 on CGA 17.5 * 8 = 140 and 19.5 * 8 = 156. The master bar
  // starts at 9 * 14 = 126.
  for (const Case& c : cases) {
    // The three MarkPart calls together send two messages: all notes off on the channel current
    // before, then on the part's own, so B1 7B 00 and B3 7B 00 for part 3.
    const CursorRun r = MarkTwiceThenOff(c.adapter, c.part, c.master);
    SCOPED_TRACE(std::string(c.adapter) + " part " + std::to_string(c.part) +
                 (c.master ? " master" : ""));
    ASSERT_EQ(r.before.size(), r.once.size());
    // Counts the unchanged pixels, since a plain test for inequality would pass with a single
    // pixel inverted.
    size_t same = 0;
    for (size_t i = 0; i < r.before.size(); ++i) same += r.before[i] == r.once[i];
    EXPECT_EQ(same, 0u) << "every pixel of the key inverted";
    EXPECT_EQ(r.once, r.twice) << "the second call does not invert back";
    EXPECT_EQ(r.off, r.before);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.bottom, c.bottom);
    EXPECT_EQ(r.channel, c.channel);
    EXPECT_EQ(r.thru, c.thru) << "the status panel shows the new channel";
    // All notes off on part 1's channel (2), the one current before, each time.
    EXPECT_EQ(Sent(r.run), (std::vector<std::string>{HexText({0xB1, 0x7B, 0x00}),
                                                     HexText({0xB0 + c.channel, 0x7B, 0x00})}));
  }
}

TEST(PartCursor, InFullThruTheStatusPanelIsNotRedrawn) {
  std::string thru;
  std::vector<uint8_t> panelBefore, panelAfter;
  RunOnSystemScreen("vga", "", [&] {
    const int y1 = toolkitState.Windows[kStatusPanelSlot].Top,
              y2 = toolkitState.Windows[kStatusPanelSlot].Bottom;
    // The panel is drawn with full thru off so that it holds a channel; the flag is then set
    // without a redraw, so a change in the pixels could come only from MarkPart.
    mpuState.FullThruOn = 0;
    ShowStatusPanel();  // "Ch:  2"
    mpuState.FullThruOn = 1;
    panelBefore = pagestest::Area(0, y1, 639, y2);
    modelState.CurrentPart = 5;
    MarkPart(true);
    panelAfter = pagestest::Area(0, y1, 639, y2);
    thru = StatusThru();
  });
  EXPECT_EQ(panelAfter, panelBefore);
  EXPECT_EQ(thru, "Ch:  2");
}

}  // namespace

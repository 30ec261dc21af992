// The pages' live texts, the structure diagram and the page cache: what the
// builders show and where, on every adapter.
#include <array>

#include "screen/saved_areas.h"
#include "tests/editing/pages_harness.h"

namespace {

using namespace pagestest;

// ---- System screen -----------------------------------------------------------------

TEST(Pages, SystemScreenShownTwiceGivesTheSamePictureAndTheStatusPanelStaysPut) {
  for (const std::string& adapter : kAdapters) {
    std::vector<uint8_t> first, second, third;
    int16_t builtTop = 0, shownTop[3] = {};
    std::string thru;
    RunOnPages(adapter, [&] {
      builtTop = toolkitState.SavedWindows[kStatusPanelSlot].Window.Top;
      ShowSystemScreen();
      first = Pixels();
      shownTop[0] = toolkitState.Windows[kStatusPanelSlot].Top;
      ShowSystemScreen();
      second = Pixels();
      shownTop[1] = toolkitState.Windows[kStatusPanelSlot].Top;
      ShowStatusPanel();  // a redraw of the panel alone, as after F5
      third = Pixels();
      shownTop[2] = toolkitState.Windows[kStatusPanelSlot].Top;
      thru = TextAtBaseline(
          3,
          toolkitState.CellHeight / 2 + toolkitState.CellHeight * 23 + toolkitState.BaselineOffset,
          6, 7);
    });
    const int shift = (adapter == "cga" ? 8 : 14) / 2 - 1;
    EXPECT_TRUE(first == second) << adapter;
    EXPECT_TRUE(first == third) << adapter;
    for (int16_t top : shownTop) EXPECT_EQ(top, builtTop + shift) << adapter;
    EXPECT_EQ(thru, "Ch:  1") << adapter;  // the panel's text stands where the panel was shown
  }
}

TEST(Pages, StatusPanelShowsThruModeChannelAndCopy) {
  // On the 200-line screens the texts' descender row lies on the panel's
  // frame: they are read by their upper seven rows.
  struct Case {
    uint8_t fullThru, channel, copied;
    std::string thru, timbre;
  };
  const Case cases[] = {
      {1, 3, 0, "  On  ", "      "},  {0, 16, 0, "Ch:OFF", "      "}, {0, 0, 1, "Ch:  1", "Copied"},
      {0, 15, 0, "Ch: 16", "      "}, {0, 9, 1, "Ch: 10", "Copied"},
  };
  for (const std::string& adapter : {std::string("vga"), std::string("cga"), std::string("herc")}) {
    RunOnPages(adapter, [&] {
      ShowSystemScreen();
      const int y =
          toolkitState.CellHeight / 2 + toolkitState.CellHeight * 23 + toolkitState.BaselineOffset;
      for (const Case& c : cases) {
        mpuState.FullThruOn = c.fullThru;
        mpuState.CurrentChannel = c.channel;
        modelState.TimbreCopied = c.copied;
        ShowStatusPanel();
        const std::string where = adapter + " thru " + std::to_string(c.fullThru) + " channel " +
                                  std::to_string(c.channel) + " copied " + std::to_string(c.copied);
        EXPECT_EQ(TextAtBaseline(3, y, 6, 7), c.thru) << where;
        EXPECT_EQ(TextAtBaseline(26, y, 6, 7), c.timbre) << where;
        EXPECT_EQ(TextAtBaseline(14, y, 8, 7), "        ") << where;  // the PARTIAL column
      }
    });
  }
}

TEST(Pages, UnitNumberIsTheDeviceIdPlusOne) {
  struct Case {
    uint8_t deviceId;
    std::string shown;
  };
  const Case cases[] = {{0, "  1"}, {31, " 32"}, {0x10, " 17"}, {9, " 10"}};
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      ShowSystemScreen();
      for (const Case& c : cases) {
        exclusiveState.DeviceId = c.deviceId;
        ShowUnitNumber();
        EXPECT_EQ(TextAt(46, 3, 3), c.shown) << adapter << " device ID " << int{c.deviceId};
      }
    });
  }
}

TEST(Pages, SystemNameReplacesTheOldOne) {
  RunOnPages("vga", [] {
    ShowSystemScreen();
    modelState.image.systemFileName.assign("DEFAULT");
    ShowSystemName();
    EXPECT_EQ(TextAt(62, 3, 10), "DEFAULT   ");
    modelState.image.systemFileName.assign("AB");
    ShowSystemName();
    EXPECT_EQ(TextAt(62, 3, 10), "AB        ");
  });
}

// ---- Timbre screen -------------------------------------------------------------------

TEST(Pages, PartialSwitchesShowEachPartialsBit) {
  struct Case {
    uint8_t mute;
    std::array<std::string, 4> shown;
  };
  const Case cases[] = {
      {0b0101, {" ON", "OFF", " ON", "OFF"}},
      {0b1010, {"OFF", " ON", "OFF", " ON"}},
      {0b1111, {" ON", " ON", " ON", " ON"}},
      {0b0000, {"OFF", "OFF", "OFF", "OFF"}},
  };
  const int columns[4] = {40, 50, 61, 71};
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      ShowCommonPage();
      for (const Case& c : cases) {
        modelState.CurrentTimbre.timbre.common.partialMute = c.mute;
        ShowPartialSwitches();
        for (int p = 0; p < 4; ++p) {
          EXPECT_EQ(TextAt(columns[p], 24, 3), c.shown[p])
              << adapter << " mute " << int{c.mute} << " partial " << p + 1;
        }
      }
    });
  }
}

TEST(Pages, EmptyBankNameLeavesItsPlateAsBuilt) {
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      const int plateTop = RowY(18, 7) + 1, plateBottom = RowY(20);
      auto plate = [&](int col1, int col2) {
        return Area(ScreenColumn(static_cast<int16_t>(col1)) * 8, plateTop,
                    ScreenColumn(static_cast<int16_t>(col2)) * 8 + 7, plateBottom);
      };
      ShowTimbresPage();
      const auto diskAsBuilt = plate(38, 57), mt32AsBuilt = plate(58, 77);

      modelState.CurrentBank = 2;
      modelState.image.bankFileName[1].assign("ORGANS");
      ShowTimbresPage();
      EXPECT_TRUE(plate(38, 57) == diskAsBuilt) << adapter;
      EXPECT_FALSE(plate(58, 77) == mt32AsBuilt) << adapter;
      EXPECT_EQ(modelState.CurrentBank, 2) << adapter;  // put back after both names

      // A name that is emptied later: the old label stays.
      const auto before = Pixels();
      modelState.image.bankFileName[1].assign("");
      ShowBankName();
      EXPECT_TRUE(Pixels() == before) << adapter;
    });
  }
}

// ---- Structure diagram ------------------------------------------------------------------

TEST(Pages, StructureCodesGiveThePartialKinds) {
  struct Case {
    uint8_t code;
    std::string_view upper, lower;
  };
  const std::string_view W = kWaveKindLabel, P = kPcmKindLabel;
  const Case cases[] = {{0, W, W},  {1, W, W},  {2, P, W}, {3, P, W}, {4, W, P},
                        {5, P, P},  {6, P, P},  {7, W, W}, {8, P, P}, {9, W, W},
                        {10, P, W}, {11, W, P}, {12, P, P}};
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      ShowCommonPage();
      for (const Case& c : cases) {
        DrawStructure(c.code, RowY(2));
        DrawStructure(static_cast<uint8_t>(12 - c.code), RowY(11, 2));
        const Case& other = cases[12 - c.code];
        EXPECT_EQ(pageState.PartialKindLabel[0], c.upper) << adapter << " code " << int{c.code};
        EXPECT_EQ(pageState.PartialKindLabel[1], c.lower) << adapter << " code " << int{c.code};
        EXPECT_EQ(pageState.PartialKindLabel[2], other.upper)
            << adapter << " code " << int{other.code};
        EXPECT_EQ(pageState.PartialKindLabel[3], other.lower)
            << adapter << " code " << int{other.code};
      }
    });
  }
}

TEST(Pages, StructureCodesAbove12DrawNothingAndKeepTheKinds) {
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      ShowCommonPage();
      DrawStructure(3, RowY(2));
      DrawStructure(11, RowY(11, 2));
      const auto screen = Pixels();
      const auto kinds = pageState.PartialKindLabel;
      for (int code : {13, 14, 100, 255}) {
        for (int16_t top : {RowY(2), RowY(11, 2)}) {
          DrawStructure(static_cast<uint8_t>(code), top);
          EXPECT_TRUE(Pixels() == screen) << adapter << " code " << code << " top " << top;
          EXPECT_TRUE(pageState.PartialKindLabel == kinds)
              << adapter << " code " << code << " top " << top;
        }
      }
    });
  }
}

// What the connection of one pair shows, read off the screen at the places
// its elements draw: the ring modulator's crossed box, the ring's feed from
// the upper partial, the upper partial's own line into the bus, the bus where
// that line meets it, and the bus between the pair's two output rows.
struct ConnectionSeen {
  bool ring, ringFeed, upperOutput, junction, bus;
  bool operator==(const ConnectionSeen&) const = default;
};

ConnectionSeen SeeConnection(int g) {
  const int ch = toolkitState.CellHeight;
  auto x = [](int col) { return ScreenColumn(static_cast<int16_t>(col)) * 8; };
  auto mid = [&](int row) { return ch * row - ch / 2; };
  // The ring box's upper half, inside its frame and above the line through
  // it: only the cross draws there.
  const int top = ch * (g + 3) - 1;
  bool cross = false;
  for (int y = top + 1; y <= mid(g + 4) - 2; ++y)
    for (int px = x(65) + 1; px <= x(68) + 6; ++px) cross = cross || Pixel(px, y) != 0;
  return {cross, Pixel(x(67), mid(g + 2)) != 0, Pixel(x(69) + 4, mid(g)) != 0,
          Pixel(x(71), mid(g)) != 0, Pixel(x(71), mid(g + 2)) != 0};
}

TEST(Pages, StructureConnectionsMixRingAndCut) {
  // Drawn one after the other on the same page, as the structure is stepped:
  // each drawing must undo what the one before it left.
  struct Case {
    uint8_t code;
    ConnectionSeen upperPair, lowerPair;
  };
  const ConnectionSeen mix{false, false, true, true, true}, ringBoth{true, true, true, true, true};
  // Ring only: the upper partial's line is cut; in the upper pair the bus
  // above the ring's output goes too, in the lower pair the bus stays whole.
  const ConnectionSeen ringOnlyUpper{true, true, false, false, false},
      ringOnlyLower{true, true, false, true, true};
  const Case cases[] = {
      {9, ringOnlyUpper, ringOnlyLower},
      {0, mix, mix},
      {1, ringBoth, ringBoth},
      {7, mix, mix},
      {12, ringOnlyUpper, ringOnlyLower},
      {4, ringBoth, ringBoth},
      {10, ringOnlyUpper, ringOnlyLower},
      {3, ringBoth, ringBoth},
      {5, mix, mix},
  };
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      ShowCommonPage();
      for (const Case& c : cases) {
        DrawStructure(c.code, RowY(2));
        DrawStructure(c.code, RowY(11, 2));
        EXPECT_TRUE(SeeConnection(4) == c.upperPair)
            << adapter << " code " << int{c.code} << " partials 1 and 2";
        EXPECT_TRUE(SeeConnection(14) == c.lowerPair)
            << adapter << " code " << int{c.code} << " partials 3 and 4";
      }
      // The output bus below the lower pair and the arrow's feed stay whole.
      EXPECT_NE(
          Pixel(ScreenColumn(71) * 8, toolkitState.CellHeight * 11 - toolkitState.CellHeight / 2),
          0)
          << adapter;
    });
  }
}

// ---- The page cache -------------------------------------------------------------------

TEST(Pages, BuildPassSavesEveryPageUnderItsSlot) {
  for (const std::string& adapter : kAdapters) {
    RunOnPages(adapter, [&] {
      const ToolkitState& t = toolkitState;
      const int16_t maxY = static_cast<int16_t>(t.ScreenMaxY), q = t.QuarterCell;
      auto row = [](int r) { return RowY(static_cast<int16_t>(r)); };
      auto half = [](int r) { return RowY(static_cast<int16_t>(r), 2); };
      struct Case {
        int16_t slot, left, top, right, bottom;
      };
      const Case cases[] = {
          {kPartsListSlot, 0, 0, 37, maxY},
          {kSystemPageSlot, 37, 0, 79, maxY},
          {kStatusPanelSlot, 1, row(21), 35, static_cast<int16_t>(row(24) + q)},
          {kMasterPageSlot, 40, half(6), 78, static_cast<int16_t>(half(14) + q)},
          {kProgramMapSlot, 38, row(1), 78, static_cast<int16_t>(row(19) + q)},
          {kRhythmSetupSlot, 38, row(1), 78, static_cast<int16_t>(row(19) + q)},
          {kReservePageSlot, 38, row(8), 77, row(11)},
          {kTimbresPageSlot, 38, 2, 78, static_cast<int16_t>(row(24) + q)},
          {kCommonPageSlot, 37, 2, 78, row(22)},
          {kPartialHeadingsSlot, 37, row(22), 78, static_cast<int16_t>(row(24) + q)},
          {kPartialPageSlot, 0, 0, 79, maxY},
          {kStructureBoxSlot, 43, row(2), 63, half(5)},
          {kStructureBoxSlot + 1, 43, row(6), 63, half(9)},
          {kStructureBoxSlot + 2, 43, half(11), 63, row(15)},
          {kStructureBoxSlot + 3, 43, half(15), 63, row(19)},
          {kEnvelopeTvfSlot, 24, half(6), 77, row(12)},
          {kEnvelopeTvaSlot, 24, half(14), 77, row(20)},
      };
      for (const Case& c : cases) {
        const SavedWindow& saved = t.SavedWindows[c.slot];
        const WindowSlot& w = saved.Window;
        const std::string where = adapter + " slot " + std::to_string(c.slot);
        EXPECT_NE(saved.ImagePtr, nullptr) << where;
        EXPECT_EQ(w.Left, ScreenColumn(c.left)) << where;
        EXPECT_EQ(w.Right, ScreenColumn(c.right)) << where;
        EXPECT_EQ(w.Top, c.top) << where;
        EXPECT_EQ(w.Bottom, c.bottom) << where;
        EXPECT_FALSE(w.HasTitleBar) << where;
      }
      EXPECT_EQ(pageBuildState.BuildingPages, 0) << adapter;
      EXPECT_TRUE(panelState.ShadowsOn) << adapter;  // the partial page leaves it on
    });
  }
}

TEST(Pages, ShownPageIsItsSavedImage) {
  // Whatever was on the screen, the reserve page (which has no titles) shows
  // exactly the bytes the build saved.
  RunOnPages("ega", [] {
    ShowPartialPage();
    ShowReservePage();
    const auto shown = Pixels();
    ShowSystemScreen();
    ShowProgramMapPage();
    ShowReservePage();
    const WindowSlot& w = toolkitState.Windows[kReservePageSlot];
    const auto now = Pixels();
    const int width = pc::TheDisplay().width;
    for (int y = w.Top; y <= w.Bottom; ++y)
      for (int x = w.Left * 8; x <= w.Right * 8 + 7; ++x)
        ASSERT_EQ(now[y * width + x], shown[y * width + x]) << x << "," << y;
  });
}

}  // namespace

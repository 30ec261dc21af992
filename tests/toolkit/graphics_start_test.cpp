// Graphics start-up per adapter, the information screen, the toolkit's
// errors and the row offsets of display memory.
#include <gtest/gtest.h>

#include "frame/startup.h"
#include "toolkit/toolkit_harness.h"

namespace {

using tktest::Outcome;

// Runs small programs on a chosen adapter and checks the state, pixels, console lines and exit
// code they leave. In the table-driven tests tktest::Run starts the adapter, and the lambda calls
// StartGraphics and the code under test, then copies what it needs out of toolkitState or the
// display. Most expectations come after the run and work on those copies and on the log. The
// ScanLineOffset test is the exception: it works on the global state directly, without a run, and
// puts it back.
struct AdapterCase {
  const char* option;
  int driver;
  int maxX, maxY;
  // columns is the highest right edge a window may have, in 8-pixel cells: 80 on the 640-pixel
  // screens, one past their last whole column 79, but 89 on Hercules, whose 720 pixels hold
  // columns 0 to 89.
  int columns, cellHeight, quarter, baseline, titleBar;
  uint16_t segment;
  bool colourLabels;  // red labels with white text, yellow marks
};

TEST(GraphicsStart, EveryAdapterGetsItsConstantsColoursAndDefaults) {
  const AdapterCase cases[] = {
      {"cga", bgi::CGA, 639, 199, 80, 8, 2, 1, 7, 0xB800, false},
      {"mcga", bgi::MCGA, 639, 199, 80, 8, 2, 1, 7, 0xB800, false},
      {"ega", bgi::EGA, 639, 349, 80, 14, 3, -2, 9, 0xA000, true},
      {"ega64", bgi::EGA64, 639, 349, 80, 14, 3, 1, 7, 0xA000, true},
      {"egamono", bgi::EGAMono, 639, 349, 80, 14, 3, -2, 9, 0xA000, false},
      {"herc", bgi::HercMono, 719, 347, 89, 14, 3, -2, 9, 0xB000, false},
      {"vga", bgi::VGA, 639, 349, 80, 14, 3, -2, 9, 0xA000, true},
  };
  for (const AdapterCase& c : cases) {
    ToolkitState seen;
    int maxColor = -1;
    const Outcome run = tktest::Run(c.option, "", [&] {
      tktest::StartGraphics();
      seen = toolkitState;
      maxColor = bgi::GetMaxColor();
    });
    SCOPED_TRACE(c.option);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(seen.GraphDriver, c.driver);
    EXPECT_EQ(seen.ScreenMaxX, c.maxX);
    EXPECT_EQ(seen.ScreenMaxY, c.maxY);
    EXPECT_EQ(seen.ScreenColumns, c.columns);
    EXPECT_EQ(seen.CellWidth, 8);
    EXPECT_EQ(seen.CellHeight, c.cellHeight);
    EXPECT_EQ(seen.QuarterCell, c.quarter);
    EXPECT_EQ(seen.BaselineOffset, c.baseline);
    EXPECT_EQ(seen.TitleBarHeight, c.titleBar);
    EXPECT_EQ(seen.VideoSegment, c.segment);
    EXPECT_EQ(seen.MaxColor, maxColor);
    EXPECT_EQ(seen.InkColor, maxColor);
    EXPECT_EQ(seen.TitleBarColor, maxColor);
    EXPECT_EQ(seen.TitleTextColor, 0);
    // Without label colours the label is inverted: its ground takes the highest colour and its
    // text 0. On EGA the label, its text and the mark are 4, 15 and 14.
    EXPECT_EQ(seen.LabelColor, c.colourLabels ? 4 : maxColor);
    EXPECT_EQ(seen.LabelTextColor, c.colourLabels ? maxColor : 0);
    EXPECT_EQ(seen.MarkColor, c.colourLabels ? 14 : maxColor);
    EXPECT_TRUE(seen.GraphicsActive && seen.ReportErrors && seen.ErrorsFatal);
    // -1 stands for no error yet; 0 could not, because it is an accepted error code.
    EXPECT_EQ(seen.LastError, -1);
    EXPECT_TRUE(seen.ClipToWindow);
    EXPECT_FALSE(seen.PixelMode);
    EXPECT_TRUE(seen.TitleBarsEnabled && seen.TitleBarOnTop);
    EXPECT_EQ(seen.HighestWindow, 1);
    EXPECT_EQ(seen.HighestWorld, 1);
    // Every slot and world holds the whole screen, shifted on Hercules.
    const int left = c.driver == bgi::HercMono ? 4 : 0;
    // Slots count from 1. Left and Right are columns while Top and Bottom are pixel rows, so a
    // fresh slot is 0, 0, 80, 349 on VGA and 4, 0, 89, 347 on Hercules.
    for (int n = 1; n <= kWindowCount; ++n) {
      const WindowSlot& w = seen.Windows[n];
      ASSERT_TRUE(w.Left == left && w.Top == 0 && w.Right == c.columns && w.Bottom == c.maxY)
          << "window " << n;
      ASSERT_EQ(seen.SavedWindows[n].ImagePtr, nullptr);
    }
    for (int n = 1; n <= kWorldCount; ++n) {
      const WorldRect& w = seen.Worlds[n];
      ASSERT_TRUE(w.X1 == 0 && w.Y1 == 0 && w.X2 == c.maxX && w.Y2 == c.maxY) << "world " << n;
    }
  }
}

TEST(GraphicsStart, MissingDriverEndsWithGraphicsErrorAndCodeOne) {
  for (const char* adapter : {"att400", "pc3270"}) {
    const Outcome run = tktest::Run(adapter, "", TimbristMain);
    SCOPED_TRACE(adapter);
    EXPECT_EQ(run.code, 1);
    const auto console = run.Console();
    // back() on an empty vector is undefined, so the test must stop here when nothing was written.
    ASSERT_FALSE(console.empty()) << run.LogText();
    EXPECT_EQ(console.back().rfind("Graphics error: ", 0), 0u) << console.back();
    EXPECT_GT(console.back().size(), std::string("Graphics error: ").size())
        << "the layer's message follows";
    EXPECT_TRUE(run.Times("beep").empty());
  }
}

TEST(GraphicsStart, RegistrationFailureNamesTheDriverAndEndsWithCodeOne) {
  const Outcome run = tktest::Run("vga", "", [] { RegistrationFailed("Herc"); });
  EXPECT_EQ(run.code, 1);
  const auto console = run.Console();
  ASSERT_EQ(console.size(), 1u) << run.LogText();
  EXPECT_EQ(console[0].rfind("Herc: ", 0), 0u) << console[0];
}

// The information screen against the same lines written by PutText on a
// cleared screen: the texts, their rows and the fields' widths.
struct InfoCase {
  const char* adapter;
  std::vector<std::string> lines;  // rows 3 to 7
};

TEST(GraphicsStart, InformationScreenShowsTheAdapterAndHoldsFourSeconds) {
  const InfoCase cases[] = {
      {"ega",
       {"Graphics device    : EGA", "Graphics mode      :  1",
        "Screen resolution  : (0, 0,639,349)", "Maximum Color      :  15",
        "Current color      :  15"}},
      {"vga",
       {"Graphics device    : VGA", "Graphics mode      :  1",
        "Screen resolution  : (0, 0,639,349)", "Maximum Color      :  15",
        "Current color      :  15"}},
      {"cga",
       {"Graphics device    : CGA", "Graphics mode      :  4",
        "Screen resolution  : (0, 0,639,199)", "Maximum Color      :   1",
        "Current color      :   1"}},
      {"mcga",
       {"Graphics device    : MCGA", "Graphics mode      :  4",
        "Screen resolution  : (0, 0,639,199)", "Maximum Color      :   1",
        "Current color      :   1"}},
      {"herc",
       {"Graphics device    : HercMono", "Graphics mode      :  0",
        "Screen resolution  : (0, 0,719,347)", "Maximum Color      :   1",
        "Current color      :   1"}},
  };
  for (const InfoCase& c : cases) {
    std::vector<uint8_t> shown, expected;
    uint64_t held = 0;
    bool keyStillWaiting = false;
    // The script's key comes during the hold. If ShowGraphicsInfo read it or returned early
    // because of it, keyStillWaiting or held would show that.
    const Outcome run = tktest::Run(c.adapter, "wait 1000\nkey x\n", [&] {
      tktest::StartGraphics();
      const uint64_t start = pc::Micros();
      ShowGraphicsInfo();
      held = pc::Micros() - start;
      keyStillWaiting = pc::KeyPressed();
      shown = tktest::Pixels();
      bgi::ClearDevice();
      // Pixels are compared by value, so the reference text needs the screen's colour as well as
      // its shapes.
      bgi::SetColor(toolkitState.MaxColor);
      PutText(1, 1, 0, "Making Window Files for listed Graphics mode ...");
      for (size_t i = 0; i < c.lines.size(); ++i)
        PutText(1, static_cast<int16_t>(3 + i), 0, c.lines[i]);
      expected = tktest::Pixels();
    });
    SCOPED_TRACE(c.adapter);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_TRUE(shown == expected) << "the information lines differ";
    // Equality, not a lower bound: 4,000,000 microseconds are four seconds, and a longer hold
    // fails too.
    EXPECT_EQ(held, 4000000u);
    EXPECT_TRUE(keyStillWaiting) << "a key pressed meanwhile is not read";
  }
}

struct ErrorCase {
  int procedure, code;
  std::string line;
};

TEST(ToolkitErrors, FatalReportsEndOnTheTextScreenWithCodeZero) {
  // The pairs lie on both sides of the accepted ranges: procedures 0 and 27 pass while -1 and 28
  // do not, and codes 0 and 7 pass while -3 and 8 do not. A rejected number gets a FATAL line in
  // place of the normal report.
  const ErrorCase cases[] = {
      {28, 2, "FATAL Error 1: illegal procedure number 28"},
      {-1, 2, "FATAL Error 1: illegal procedure number -1"},
      {4, 8, "FATAL Error 2: illegal Error code 8"},
      {4, -3, "FATAL Error 2: illegal Error code -3"},
      {4, 2, "Easel Graphix Error #2 in procedure #4"},
      {0, 0, "Easel Graphix Error #0 in procedure #0"},
      {27, 7, "Easel Graphix Error #7 in procedure #27"},
  };
  for (const ErrorCase& c : cases) {
    bool returned = false;
    const Outcome run = tktest::Run("vga", "", [&] {
      tktest::StartGraphics();
      ToolkitError(static_cast<int16_t>(c.procedure), static_cast<int16_t>(c.code));
      returned = true;
    });
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(run.HasConsole(c.line)) << run.LogText();
    EXPECT_FALSE(pc::TheDisplay().graphicsOn) << "back on the text screen";
  }
}

TEST(ToolkitErrors, DuringStartUpTheReportWaitsForEnterOrCtrlC) {
  struct PromptCase {
    const char* keys;
    int code;
    bool returned;
  };
  // In the first case a and Space must be passed over, and Enter lets ToolkitError return; code 5
  // then comes from the Exit at the end of the lambda. In the second, Ctrl+C ends the run with 0
  // before that point.
  const PromptCase cases[] = {
      {"key a\nkey Space\nkey Enter\n", 5, true},
      {"key b\nkey Ctrl+C\n", 0, false},
  };
  for (const PromptCase& c : cases) {
    bool returned = false, graphicsAfter = false;
    int16_t lastError = 0;
    int litOnRow24 = 0, litOnRow25 = 0;
    const Outcome run = tktest::Run("ega", c.keys, [&] {
      tktest::StartGraphics();
      // StartGraphics leaves errors fatal. Clearing this flag while ReportErrors stays set gives
      // the report with a prompt.
      toolkitState.ErrorsFatal = false;
      ToolkitError(1, 3);
      returned = true;
      lastError = toolkitState.LastError;
      graphicsAfter = pc::TheDisplay().graphicsOn;
      // The report and the prompt show over the graphics screen, on the
      // console's lines 24 and 25.
      for (int x = 0; x < 14 * 8; ++x) {
        for (int y = 23 * 14; y < 24 * 14; ++y) litOnRow24 += tktest::Pixel(x, y) != 0;
        for (int y = 24 * 14; y < 25 * 14; ++y) litOnRow25 += tktest::Pixel(x, y) != 0;
      }
      pc::Exit(5);
    });
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(returned, c.returned);
    EXPECT_TRUE(run.HasConsole(tktest::ErrorLine(1, 3))) << run.LogText();
    if (c.returned) {
      EXPECT_EQ(lastError, 3);
      EXPECT_TRUE(graphicsAfter) << "graphics stay on after Enter";
      EXPECT_GT(litOnRow24, 50);
      EXPECT_GT(litOnRow25, 20);
    } else {
      EXPECT_FALSE(pc::TheDisplay().graphicsOn) << "Ctrl-C returns to the text screen";
    }
  }
}

TEST(ToolkitErrors, WithReportsOffAnErrorIsOnlyRecorded) {
  int16_t lastError = 0;
  const Outcome run = tktest::Run("vga", "", [&] {
    tktest::StartGraphics();
    tktest::ErrorsRecordedOnly();
    ToolkitError(2, 6);
    lastError = toolkitState.LastError;
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(lastError, 6);
  EXPECT_TRUE(run.Console().empty()) << run.LogText();
}

TEST(ToolkitErrors, ClearToLineEndClearsTheConsoleLineOrWritesBlanks) {
  std::string textRow, graphicsRow;
  int movedBy = 0;
  tktest::Run("vga", "", [&] {
    toolkitState = ToolkitState{};  // text mode
    pc::ConsoleGotoXY(1, 5);
    pc::ConsoleWrite("ABCDEFGH");
    // The cursor goes to the D in column 4, so clearing must keep ABC and blank the other 77 of
    // the 80 columns.
    pc::ConsoleGotoXY(4, 5);
    ClearToLineEnd();
    textRow = pc::ConsoleRowText(4);
    tktest::StartGraphics();
    pc::ConsoleGotoXY(1, 6);
    pc::ConsoleWrite("ABCDEFGH");
    pc::ConsoleGotoXY(4, 6);
    // Starting at x 0 makes GetX afterwards equal to the width written.
    bgi::MoveTo(0, 100);
    ClearToLineEnd();
    graphicsRow = pc::ConsoleRowText(5);
    movedBy = bgi::GetX();
  });
  EXPECT_EQ(textRow, "ABC" + std::string(77, ' '));
  EXPECT_EQ(graphicsRow.substr(0, 8), "ABCDEFGH") << "in graphics the console line is left alone";
  EXPECT_EQ(movedBy, 640) << "80 blanks of the 8-pixel font";
}

TEST(GraphicsStart, ScanLineOffsetFollowsEachAdaptersMemoryLayout) {
  struct Case {
    int driver;
    uint16_t y, offset;
  };
  // CGA and MCGA keep odd rows 8192 bytes up, with 80 bytes a row: row 3 is 8192 + 1 * 80 = 8272.
  // Hercules has four such banks of 90-byte rows: row 347 is 3 * 8192 + 86 * 90 = 32316. The EGA
  // and VGA drivers are linear, so row 349 is 349 * 80 = 27920.
  const Case cases[] = {
      {bgi::CGA, 0, 0},
      {bgi::CGA, 1, 8192},
      {bgi::CGA, 4, 160},
      {bgi::CGA, 199, 8192 + 99 * 80},
      {bgi::MCGA, 1, 8192},
      {bgi::MCGA, 3, 8272},
      {bgi::HercMono, 1, 8192},
      {bgi::HercMono, 4, 90},
      {bgi::HercMono, 347, 32316},
      {bgi::HercMono, 6, 90 + 2 * 8192},
      {bgi::EGA, 1, 80},
      {bgi::EGA, 4, 320},
      {bgi::EGA64, 349, 27920},
      {bgi::EGAMono, 10, 800},
      {bgi::VGA, 1, 80},
      {bgi::VGA, 4, 320},
  };
  // The global state is changed in place here, so it is saved and put back for later tests in the
  // process. The loop uses EXPECT because a failing ASSERT would leave before the restore.
  const ToolkitState saved = toolkitState;
  for (const Case& c : cases) {
    toolkitState.GraphDriver = static_cast<int16_t>(c.driver);
    EXPECT_EQ(ScanLineOffset(c.y), c.offset) << "driver " << c.driver << " row " << c.y;
  }
  toolkitState = saved;
}

}  // namespace

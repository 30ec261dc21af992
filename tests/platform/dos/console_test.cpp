// The text console, the print file and the exit path.
#include <gtest/gtest.h>

#include "tests/platform/pc_harness.h"

namespace {

// Checks what a program leaves behind through the console, the printer and its exit. Each program
// is a lambda that RunHeadless runs with a script of keys and optional arguments; it copies screen
// rows or codes into locals, which are checked after the run together with the returned log and
// exit code. Console and printer output also appears in that log, line by line. The scratch folder
// made first in each test receives the print file.
TEST(Console, WritesLinesMovesTheCursorAndClears) {
  pctest::ScratchDir dir;
  std::vector<std::string> rows;
  const auto result = pctest::RunHeadless("", [&] {
    pc::ConsoleWriteLine("first line");
    pc::ConsoleWrite("second");
    pc::ConsoleWriteLine(" line");
    pc::ConsoleGotoXY(3, 2);
    // Clearing from column 3 leaves "se" on the screen, but the log still has "second line", since
    // that line was complete before the clear.
    pc::ConsoleClearEol();  // row 2 keeps its first two characters
    pc::ConsoleGotoXY(1, 25);
    // No line end follows this text, so it is the KeyPressed call below that gets it into the log.
    pc::ConsoleWrite("**  MPU-401 not found  **    ( press any key to exit ) ");
    pc::KeyPressed();  // the line is seen before the program waits
    for (int row = 0; row < pc::kConsoleRows; ++row) rows.push_back(pc::ConsoleRowText(row));
  });
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "first line" + std::string(70, ' '));
  EXPECT_EQ(rows[1], "se" + std::string(78, ' '));
  EXPECT_EQ(rows[24].substr(0, 25), "**  MPU-401 not found  **");
  EXPECT_TRUE(result.Logged("0 console first line")) << result.LogText();
  EXPECT_TRUE(result.Logged("0 console second line")) << result.LogText();
  EXPECT_TRUE(result.Logged("0 console **  MPU-401 not found  **    ( press any key to exit ) "))
      << result.LogText();
}

TEST(Console, LinesReachTheLogInUtf8) {
  pctest::ScratchDir dir;
  // The program writes code page 437 bytes: C9, CD and BB are box-drawing characters, F8 the
  // degree sign and E1 the sharp s, which the log must hold as UTF-8.
  const auto result =
      pctest::RunHeadless("", [] { pc::ConsoleWriteLine("\xC9\xCD\xBB 440.0\xF8 \xE1"); });
  EXPECT_TRUE(result.Logged("0 console \u2554\u2550\u2557 440.0\u00B0 \u00DF")) << result.LogText();
}

TEST(Console, ScrollsAtTheBottomAndClearsTheScreen) {
  pctest::ScratchDir dir;
  std::string top, bottom, afterClear;
  pctest::RunHeadless("", [&] {
    for (int i = 1; i <= 26; ++i) pc::ConsoleWriteLine("line " + std::to_string(i));
    top = pc::ConsoleRowText(0);
    bottom = pc::ConsoleRowText(23);
    pc::ConsoleClearScreen();
    pc::ConsoleWrite("x");
    afterClear = pc::ConsoleRowText(0) + pc::ConsoleRowText(23);
  });
  EXPECT_EQ(top.substr(0, 7), "line 3 ");
  EXPECT_EQ(bottom.substr(0, 7), "line 26");
  // The "x" in the first cell shows that clearing also brought the cursor home; the other 79 cells
  // of row 0 and all 80 of row 23 are blank.
  EXPECT_EQ(afterClear, "x" + std::string(159, ' '));
}

TEST(Printer, LinesEndWithCarriageReturnAndLineFeedAndAreAppended) {
  pctest::ScratchDir dir;
  auto print = [] {
    EXPECT_TRUE(pc::PrinterWriteLine("***  SYSTEM  ***"));
    EXPECT_TRUE(pc::PrinterWriteLine(""));
  };
  auto result = pctest::RunHeadless("", print);
  EXPECT_EQ(dir.Read("LPT1.PRN"), "***  SYSTEM  ***\r\n\r\n");
  EXPECT_TRUE(result.Logged("0 print ***  SYSTEM  ***")) << result.LogText();
  pctest::RunHeadless("", print);
  EXPECT_EQ(dir.Read("LPT1.PRN"), "***  SYSTEM  ***\r\n\r\n***  SYSTEM  ***\r\n\r\n");

  pctest::RunHeadless("", print, {"--printer", "report.txt"});
  EXPECT_EQ(dir.Read("report.txt"), "***  SYSTEM  ***\r\n\r\n");
}

TEST(Printer, APrintFileThatCannotBeWrittenIsAPrinterNotReady) {
  pctest::ScratchDir dir;
  bool printed = true;
  // Starts at 1 so that the 0 expected below must come from IoResult.
  uint16_t code = 1;
  const auto result = pctest::RunHeadless("",
                                          [&] {
                                            printed = pc::PrinterWriteLine("x");
                                            code = pc::IoResult();
                                          },
                                          {"--printer", "no-such-dir/LPT1.PRN"});
  EXPECT_FALSE(printed);
  EXPECT_EQ(code, 0) << "the files' result code is not the printer's";
  EXPECT_FALSE(result.Logged("0 print x"));
}

// The exit path unwinds from deep inside the program to Run, which gives the
// code; the next run starts on a fresh PC.
TEST(ExitPath, UnwindsToRunAndTheNextRunStartsFresh) {
  pctest::ScratchDir dir;
  for (int run = 0; run < 2; ++run) {
    bool after = false;
    int keysAtStart = -1;
    const auto result = pctest::RunHeadless("key x\nkey y\n", [&] {
      keysAtStart = static_cast<int>(pc::TheMachine().keyBuffer.size());
      // Takes the x. The y left behind would show up in the second run's keysAtStart if the buffer
      // outlived the run.
      pc::ReadKey();  // y is left in the buffer
      std::function<void(int)> nested = [&](int depth) {
        // Exit is called several frames deep, so neither the rest of `nested` nor the assignment
        // after it may run.
        if (depth == 0) pc::Exit(1);
        nested(depth - 1);
      };
      nested(5);
      after = true;
    });
    EXPECT_EQ(result.code, 1) << "run " << run;
    EXPECT_FALSE(after);
    EXPECT_EQ(keysAtStart, 0) << "run " << run << ": the BIOS buffer starts empty";
    EXPECT_EQ(result.log.back(), "1 exit 1") << result.LogText();
  }
  EXPECT_EQ(pc::Run({"--headless"}, [] {}), 0) << "a program that returns ends with 0";
}

}  // namespace

// The toolkit's numbered errors, the registration failure, and the console
// lines that show over the graphics screen.
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kHighestProcedure = 27;
constexpr int16_t kHighestErrorCode = 7;
constexpr uint8_t kEnter = 13, kCtrlC = 3;
constexpr int kReportRow = 24;  // console line of the error report, 1-based

// Writes a console text at (column, row), 1-based, and, while graphics are on
// and console output goes through the video BIOS, draws it at that text cell
// of the graphics screen, each cell cleared first as the BIOS writes it.
void BiosWrite(int column, int row, std::string_view text, bool lineEnd) {
  pc::ConsoleGotoXY(column, row);
  if (lineEnd) {
    pc::ConsoleWriteLine(text);
  } else {
    pc::ConsoleWrite(text);
  }
  const ToolkitState& t = toolkitState;
  if (!t.GraphicsActive || !t.ConsoleThroughBios || t.CellHeight == 0) return;
  const int x = (column - 1) * 8;
  const int bottom = row * t.CellHeight - 1;
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::SetFillStyle(bgi::EmptyFill, 0);
  bgi::Bar(x, bottom - t.CellHeight + 1, x + bgi::TextWidth(text) - 1, bottom);
  bgi::SetColor(t.MaxColor);
  bgi::OutTextXY(x, bottom - (t.CellHeight - 8) / 2, text);
}

}  // namespace

void ClearToLineEnd() {
  if (toolkitState.GraphicsActive) {
    bgi::OutText(std::string(80, ' '));
  } else {
    pc::ConsoleClearEol();
  }
}

void ToolkitError(int16_t procedureNumber, int16_t errorCode) {
  ToolkitState& t = toolkitState;
  if (procedureNumber < 0 || procedureNumber > kHighestProcedure) {
    ReturnToTextScreen();
    pc::ConsoleWriteLine("FATAL Error 1: illegal procedure number " +
                         std::to_string(procedureNumber));
    pc::Exit(0);
  }
  if (errorCode < 0 || errorCode > kHighestErrorCode) {
    ReturnToTextScreen();
    pc::ConsoleWriteLine("FATAL Error 2: illegal Error code " + std::to_string(errorCode));
    pc::Exit(0);
  }
  t.LastError = errorCode;
  if (t.ErrorsFatal) ReturnToTextScreen();
  if (t.ReportErrors || t.ErrorsFatal) {
    pc::ConsoleGotoXY(1, kReportRow);
    ClearToLineEnd();
    BiosWrite(1, kReportRow,
              "Easel Graphix Error #" + std::to_string(errorCode) + " in procedure #" +
                  std::to_string(procedureNumber),
              true);
  }
  if (t.ErrorsFatal) pc::Exit(0);
  if (t.ReportErrors) {
    BiosWrite(1, kReportRow + 1, ".  Hit enter: ", false);
    for (;;) {
      const uint8_t key = pc::ReadKey();
      if (key == kEnter) return;
      if (key == kCtrlC) {
        ReturnToTextScreen();
        pc::Exit(0);
      }
    }
  }
}

void RegistrationFailed(std::string_view name) {
  pc::ConsoleWriteLine(std::string(name) + ": " + bgi::GraphErrorMsg(bgi::GraphResult()));
  pc::Exit(1);
}

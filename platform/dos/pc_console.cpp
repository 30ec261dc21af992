// The text console: an 80 x 25 screen of characters with a cursor, as the
// CRT unit drives it through the video BIOS. Every line it writes also goes to
// standard output and to the host's log ("console TEXT"), in UTF-8.
//
// While graphics are on, the video BIOS draws the characters into the graphics
// screen (teletype output in a graphics mode), at cell (column x 8, row x
// cell height) with the cell height the program also uses, (height + 3) div 25,
// so that error lines are seen over the graphics.
#include <algorithm>
#include <cstdio>

#include "platform/bgi/font8x8.h"
#include "platform/bgi/monitor.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr uint32_t kTextGrey = 0xAAAAAA;  // attribute 07h: light grey on black

Console& TheConsole() {
  return TheMachine().console;
}

char CellChar(char c) {
  return c ? c : ' ';
}

// The brightest colour of the adapter's palette, as the video BIOS's
// foreground in a graphics mode (white, or the one colour on mono adapters).
uint8_t BrightestColour(const Display& d) {
  uint8_t best = 0;
  unsigned bestLevel = 0;
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = d.palette[i];
    const unsigned level = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    if (level >= bestLevel && level > 0) best = static_cast<uint8_t>(i), bestLevel = level;
  }
  return best ? best : 15;
}

// Draws one cell of the console into the graphics screen.
void DrawCellOnGraphics(int column, int row) {
  Display& d = TheDisplay();
  if (!d.graphicsOn) return;
  const int cellHeight = (d.height + 2) / 25;  // (GetMaxY + 3) div 25
  const int x0 = column * 8, y0 = row * cellHeight;
  const uint8_t* glyph =
      PcFontGlyph(static_cast<uint8_t>(CellChar(TheConsole().cells[row][column])));
  const uint8_t ink = BrightestColour(d);
  for (int y = 0; y < cellHeight && y0 + y < d.height; ++y) {
    uint8_t* line = d.Row(y0 + y);
    const uint8_t bits = y < 8 ? glyph[y] : 0;
    for (int x = 0; x < 8 && x0 + x < d.width; ++x) line[x0 + x] = (bits & (0x80 >> x)) ? ink : 0;
  }
  d.Touch(x0, y0, x0 + 7, y0 + cellHeight - 1);
}

void Changed(int row, int fromColumn, int toColumn) {
  Console& c = TheConsole();
  ++c.generation;
  if (TheDisplay().graphicsOn)
    for (int col = fromColumn; col < toColumn; ++col) DrawCellOnGraphics(col, row);
}

void ScrollUp() {
  Console& c = TheConsole();
  std::move(c.cells.begin() + 1, c.cells.end(), c.cells.begin());
  c.cells.back().fill(' ');
  for (int row = 0; row < kConsoleRows; ++row) Changed(row, 0, kConsoleColumns);
}

void NewLine() {
  Console& c = TheConsole();
  c.column = 0;
  if (++c.row >= kConsoleRows) {
    c.row = kConsoleRows - 1;
    ScrollUp();
  }
}

// The upper half of the PC's character set (code page 437) in Unicode, so
// that standard output and the log show what the screen shows.
constexpr uint16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string ToUtf8(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
      continue;
    }
    const unsigned u = kCodePage437High[c - 0x80];
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

void EndLine() {
  Console& c = TheConsole();
  const std::string line = ToUtf8(c.pendingLine);
  c.pendingLine.clear();
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (Host* host = TheMachine().host.get()) host->Log("console", line);
}

void PutChar(char ch) {
  Console& c = TheConsole();
  switch (ch) {
    case '\r':
      c.column = 0;
      return;
    case '\n':
      NewLine();
      return;
    case '\b':
      if (c.column > 0) --c.column;
      return;
    case '\a':
      return;  // the bell: the program beeps through the speaker itself
    default:
      break;
  }
  c.cells[c.row][c.column] = ch;
  Changed(c.row, c.column, c.column + 1);
  if (++c.column >= kConsoleColumns) NewLine();
}

}  // namespace

void FlushConsoleLine() {
  if (!TheConsole().pendingLine.empty()) EndLine();
}

void ConsoleWrite(std::string_view text) {
  Console& c = TheConsole();
  for (char ch : text) {
    if (ch == '\n') {
      EndLine();
    } else if (ch != '\r') {
      c.pendingLine += ch;
    }
    PutChar(ch);
  }
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  EndLine();
  NewLine();
}

void ConsoleGotoXY(int column, int row) {
  FlushConsoleLine();
  Console& c = TheConsole();
  c.column = std::clamp(column, 1, kConsoleColumns) - 1;
  c.row = std::clamp(row, 1, kConsoleRows) - 1;
}

void ConsoleClearEol() {
  Console& c = TheConsole();
  std::fill(c.cells[c.row].begin() + c.column, c.cells[c.row].end(), ' ');
  Changed(c.row, c.column, kConsoleColumns);
}

void ConsoleClearScreen() {
  FlushConsoleLine();
  Console& c = TheConsole();
  for (auto& row : c.cells) row.fill(' ');
  c.column = c.row = 0;
  for (int row = 0; row < kConsoleRows; ++row) Changed(row, 0, kConsoleColumns);
}

std::string ConsoleRowText(int row) {
  std::string text(kConsoleColumns, ' ');
  if (row < 0 || row >= kConsoleRows) return text;
  const auto& cells = TheConsole().cells[row];
  std::transform(cells.begin(), cells.end(), text.begin(), CellChar);
  return text;
}

void RenderConsole(Display& out) {
  constexpr int kWidth = kConsoleColumns * 8, kHeight = kConsoleRows * 8;
  if (out.width != kWidth || out.height != kHeight ||
      out.pixels.size() != size_t{kWidth} * kHeight) {
    out.width = kWidth;
    out.height = kHeight;
    out.pixels.assign(size_t{kWidth} * kHeight, 0);
  }
  out.palette = {};
  out.palette[7] = kTextGrey;
  out.graphicsOn = false;
  const Console& c = TheConsole();
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int col = 0; col < kConsoleColumns; ++col) {
      const uint8_t* glyph = PcFontGlyph(static_cast<uint8_t>(CellChar(c.cells[row][col])));
      for (int y = 0; y < 8; ++y) {
        uint8_t* line = out.Row(row * 8 + y) + col * 8;
        for (int x = 0; x < 8; ++x) line[x] = (glyph[y] & (0x80 >> x)) ? 7 : 0;
      }
    }
  }
  out.generation = c.generation;
  out.allChanged = true;
}

Display& MonitorPicture(Display& scratch) {
  Display& d = TheDisplay();
  if (d.graphicsOn) return d;
  RenderConsole(scratch);
  return scratch;
}

uint64_t MonitorGeneration() {
  const Display& d = TheDisplay();
  // Both counters only grow; the flag tells a switch between the two pictures.
  return (d.generation + TheConsole().generation) * 2 + (d.graphicsOn ? 1 : 0);
}

}  // namespace pc

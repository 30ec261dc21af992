// The partial-pair diagram of the common page: for each pair of partials the
// structure code gives the kind of either partial's wave generator (the
// synthesised WAVE or a PCM sample) and how the two are combined before they
// reach the output bus at column 71: mixed, through the ring modulator with
// both partials also sounding, or through the ring modulator alone.
#include <string>

#include "editing/pages_drawing.h"

using namespace page_drawing;

namespace {

enum class Kind : uint8_t { Wave, Pcm };
enum class Connection : uint8_t { Mix, RingBothOutputs, RingOnly };

struct Structure {
  Kind upper, lower;
  Connection connection;
};

constexpr int kStructureCount = 13;  // codes 0..12
constexpr Structure kStructures[kStructureCount] = {
    {Kind::Wave, Kind::Wave, Connection::Mix},              // 0
    {Kind::Wave, Kind::Wave, Connection::RingBothOutputs},  // 1
    {Kind::Pcm, Kind::Wave, Connection::Mix},               // 2
    {Kind::Pcm, Kind::Wave, Connection::RingBothOutputs},   // 3
    {Kind::Wave, Kind::Pcm, Connection::RingBothOutputs},   // 4
    {Kind::Pcm, Kind::Pcm, Connection::Mix},                // 5
    {Kind::Pcm, Kind::Pcm, Connection::RingBothOutputs},    // 6
    {Kind::Wave, Kind::Wave, Connection::Mix},              // 7
    {Kind::Pcm, Kind::Pcm, Connection::Mix},                // 8
    {Kind::Wave, Kind::Wave, Connection::RingOnly},         // 9
    {Kind::Pcm, Kind::Wave, Connection::RingOnly},          // 10
    {Kind::Wave, Kind::Pcm, Connection::RingOnly},          // 11
    {Kind::Pcm, Kind::Pcm, Connection::RingOnly},           // 12
};

// A partial's box at pixel row t, patterned, lettered top to bottom with its
// kind; the kind is recorded for the partial at this box position.
void DrawPartialBox(Kind kind, int16_t t) {
  const ToolkitState& tk = toolkitState;
  DefineWindow(kPageScratchSlot, 40, t, 42, PixelsBelow(t, RowY(3) + tk.CellHeight / 2));
  OpenFrame(kPageScratchSlot, bgi::InterleaveFill);
  if (kind == Kind::Pcm) {
    WorldLabel(170, 70, 5, "P");
    WorldLabel(170, 120, 5, "C");
    WorldLabel(170, 170, 5, "M");
  } else {
    WorldLabel(170, 46, 5, "W");
    WorldLabel(170, 94, 5, "A");
    WorldLabel(170, 140, 5, "V");
    WorldLabel(170, 186, 5, "E");
  }
  // Boxes start on rows 2, 6, 11 1/2 and 15 1/2: partials 1 to 4.
  const int index = t / (4 * tk.CellHeight);
  if (index >= 0 && index < 4)
    pageState.PartialKindLabel[index] = kind == Kind::Pcm ? kPcmKindLabel : kWaveKindLabel;
}

// DrawCellLine's line in the background colour: erases one drawn before.
void EraseCellLine(int16_t col1, int16_t row1, int16_t col2, int16_t row2) {
  const ToolkitState& t = toolkitState;
  bgi::SetColor(0);
  bgi::Line(ScreenColumn(col1) * t.CellWidth, t.CellHeight * row1 - t.CellHeight / 2,
            ScreenColumn(col2) * t.CellWidth, t.CellHeight * row2 - t.CellHeight / 2);
}

// The text row of the bus to the output: four rows below the upper partial's
// output line g.
int16_t BusRow(int16_t g) {
  return static_cast<int16_t>(g + 4);
}

// The ring modulator: both outputs into a framed box with a cross (the
// selected scratch window), and its output to the bus on the lower row.
void DrawRing(int16_t g) {
  DrawCellLine(67, g, 67, BusRow(g));
  DrawCellLine(65, BusRow(g), 71, BusRow(g));
  FillWindow(0);
  FrameWindow();
  WorldLine(0, 0, 639, 199);
  WorldLine(639, 0, 0, 199);
  ThickLines();  // the frame left thin lines behind it
}

// The upper partial's own output to the bus.
void DrawUpperOutput(int16_t g) {
  DrawCellLine(68, g, 71, g);
  DrawCellLine(71, g, 71, BusRow(g));
}

// The two outputs side by side: a ring drawn before is erased.
void DrawMix(int16_t g) {
  EraseCellLine(67, g, 67, BusRow(g));
  FillWindow(0);
  DrawCellLine(66, g, 68, g);
  DrawCellLine(65, BusRow(g), 69, BusRow(g));
}

// The upper partial's own output removed: only the ring reaches the bus.
void DrawCut(int16_t g) {
  if (g == 4) {
    EraseCellLine(67, 4, 71, 4);
    EraseCellLine(71, 4, 71, 8);
  } else {
    EraseCellLine(67, g, 71, g);
  }
  if (g == 14) DrawCellLine(71, 13, 71, 18);  // the bus where the erasing crossed it
}

}  // namespace

void DrawStructure(uint8_t code, int16_t top) {
  const ToolkitState& t = toolkitState;
  panelState.ShadowsOn = false;
  bgi::SetColor(t.BackColor);
  ThickLines();
  if (code >= kStructureCount) return;  // no such structure: nothing drawn
  const Structure& s = kStructures[code];

  SelectWorld(1);
  DrawPartialBox(s.upper, top);
  DrawPartialBox(s.lower, PixelsBelow(top, RowY(4)));

  bgi::SetColor(t.InkColor);
  // The text row of the upper partial's output line.
  const int16_t g = top < 6 * t.CellHeight ? 4 : 14;
  DefineWindow(kPageScratchSlot, 65, static_cast<int16_t>(t.CellHeight * (g + 3) - 1), 68,
               static_cast<int16_t>(t.CellHeight * (g + 4) + 1));
  SelectWindow(kPageScratchSlot);
  ThickLines();

  switch (s.connection) {
    case Connection::RingBothOutputs:
      DrawRing(g);
      DrawUpperOutput(g);
      break;
    case Connection::Mix:
      DrawUpperOutput(g);
      DrawMix(g);
      break;
    case Connection::RingOnly:
      DrawCut(g);
      DrawRing(g);
      break;
  }
}

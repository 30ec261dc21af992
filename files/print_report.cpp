// The printed set-up report.
#include "files/print_report.h"

#include "files/disk_errors.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "toolkit/toolkit.h"

namespace {

// Rows times columns has to stay 128, the number of patchMemory entries, because the report
// indexes that array with kTimbreRows * column + row.
constexpr int kTimbreRows = 32;  // four columns of 32 programs
constexpr int kTimbreColumns = 4;
constexpr int kPrintedParts = 8;
constexpr int kRhythmPart = 8;   // entry of the rhythm part in the part arrays
constexpr int kTuneBase = 4274;  // tenths of a hertz at master tune 0; 2 tenths a step
constexpr uint8_t kFirstUnprintable = 0x7F;

std::string Number(int value, int width) {
  return NumberText(static_cast<int16_t>(value), static_cast<int16_t>(width));
}
std::string Spaces(size_t n) {
  return std::string(n, ' ');
}

// The 10-character name of a program's timbre, every byte of 7Fh or more
// (an unused memory slot) a space.
std::string PrintedTimbreName(const PatchRecord& patch) {
  std::string name = TimbreName(patch.timbreGroup, patch.timbreNumber);
  // The cast matters where char is signed: bytes of 80h and more would compare as negative and
  // slip through to the printer.
  for (char& c : name)
    if (static_cast<uint8_t>(c) >= kFirstUnprintable) c = ' ';
  return name;
}

}  // namespace

// Builds the whole report as text from the current memory image and sends nothing to the printer,
// so the layout can be had without one.
std::vector<std::string> SetUpReportLines() {
  const SystemImage& image = modelState.image;
  const SystemArea& area = image.systemArea;
  std::vector<std::string> lines;
  lines.push_back("***  SYSTEM  *** ....... " + std::string(image.systemFileName.text()));
  lines.emplace_back();
  lines.push_back("***  TIMBRES  ***  ( MIDI Program #`s  1 to 128 )");
  lines.emplace_back();
  for (int i = 0; i < kTimbreRows; ++i) {
    std::string line;
    for (int c = 0; c < kTimbreColumns; ++c) {
      // Programs run down the columns: the first row holds 1, 33, 65 and 97, the last 32, 64, 96
      // and 128.
      const int n = kTimbreRows * c + i;
      line += Number(n + 1, 3) + "." + PrintedTimbreName(image.patchMemory[n]) + Spaces(4);
    }
    lines.push_back(line);
  }
  lines.emplace_back();
  lines.emplace_back();
  lines.push_back("***  PARTS  ***  MIDI CH   VOLUME    PAN    RESERVE");
  for (int p = 0; p < kPrintedParts; ++p) {
    // Channels are stored from 0 and printed from 1.
    lines.push_back(Spaces(5) + Number(p + 1, 3) + Spaces(10) + Number(area.midiChannel[p] + 1, 3) +
                    Spaces(6) + Number(image.partSetup[p].outputLevel, 3) + Spaces(6) +
                    Number(image.partSetup[p].panpot, 3) + Spaces(6) +
                    Number(area.partialReserve[p], 3));
  }
  // The 15 blanks span the pan column (6 + 3 + 6), which keeps the rhythm part's reserve under the
  // others.
  lines.push_back("     Rhythm       " + Number(area.midiChannel[kRhythmPart] + 1, 3) + Spaces(6) +
                  Number(image.partSetup[kRhythmPart].outputLevel, 3) + Spaces(15) +
                  Number(area.partialReserve[kRhythmPart], 3));
  lines.emplace_back();
  lines.emplace_back();
  lines.push_back("***  MASTER  ***  TUNE     REVERB MODE    TIME    LEVEL");
  // Whole tenths avoid floating point: master tune 63 gives 4274 + 126 = 4400, printed as 440.0.
  const int tune = kTuneBase + 2 * area.masterTune;
  lines.push_back(Spaces(17) + Number(tune / 10, 3) + "." + Number(tune % 10, 1) + Spaces(5) +
                  std::string(TableEntry(ReverbModeNames, area.reverbMode)) + Spaces(8) +
                  Number(area.reverbTime + 1, 3) + Spaces(8) + Number(area.reverbLevel + 1, 3));
  return lines;
}

// The first line the printer refuses ends the report; lines already sent are not taken back.
void PrintSetUp() {
  ShowMessage("Printing Set-Up .....");
  for (const std::string& line : SetUpReportLines()) {
    if (!pc::PrinterWriteLine(line)) {
      ReportError("PRINTER NOT READY !");
      return;
    }
  }
}

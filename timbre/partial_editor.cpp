// The partial page of the timbre editor: the 58 parameters of one partial,
// each with its range and the way it is shown, and its two envelope graphs.
#include <array>
#include <string>

#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/parameter_kinds.h"
#include "editing/undo.h"
#include "model/memory_image.h"
#include "model/tables.h"
#include "monitor/input_monitor.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"
#include "timbre/timbre_sends.h"
#include "toolkit/toolkit.h"

namespace {

// How a parameter byte is shown: as a number (the value, or the value less
// its centre) or as a name.
enum class Shown : uint8_t {
  Number,
  Less50,
  Less7,
  Less12,
  KeyFollow,
  OffOn,
  Waveform,
  PcmWave,
  BiasPoint
};

struct PartialByte {
  uint8_t kind;  // the StepParameter kind: the byte's range 0..limit in the timbre area
  Shown shown;
};

using namespace kind;

// The partial's 58 bytes in the module's order.
constexpr std::array<PartialByte, kPartialBytes> kPartialParams = {{
    {kTimbreTo96, Shown::Number},      // 0 WG pitch coarse
    {kTimbreTo100, Shown::Less50},     // 1 WG pitch fine
    {kTimbreTo16, Shown::KeyFollow},   // 2 WG pitch key follow
    {kTimbreTo1, Shown::OffOn},        // 3 WG pitch bender switch
    {kTimbreTo1, Shown::Waveform},     // 4 WG waveform
    {kTimbreTo127, Shown::PcmWave},    // 5 WG PCM wave number
    {kTimbreTo100, Shown::Number},     // 6 WG pulse width
    {kTimbreTo14, Shown::Less7},       // 7 WG pulse width velocity sensitivity
    {kTimbreTo10, Shown::Number},      // 8 pitch envelope depth
    {kTimbreTo100, Shown::Number},     // 9 pitch envelope velocity sensitivity
    {kTimbreTo4, Shown::Number},       // 10 pitch envelope time key follow
    {kTimbreTo100, Shown::Number},     // 11 pitch envelope time 1
    {kTimbreTo100, Shown::Number},     // 12 time 2
    {kTimbreTo100, Shown::Number},     // 13 time 3
    {kTimbreTo100, Shown::Number},     // 14 time 4
    {kTimbreTo100, Shown::Less50},     // 15 pitch envelope level 0
    {kTimbreTo100, Shown::Less50},     // 16 level 1
    {kTimbreTo100, Shown::Less50},     // 17 level 2
    {kTimbreTo100, Shown::Less50},     // 18 sustain level
    {kTimbreTo100, Shown::Less50},     // 19 end level
    {kTimbreTo100, Shown::Number},     // 20 pitch LFO rate
    {kTimbreTo100, Shown::Number},     // 21 pitch LFO depth
    {kTimbreTo100, Shown::Number},     // 22 pitch LFO modulation sensitivity
    {kTimbreTo100, Shown::Number},     // 23 TVF cutoff frequency
    {kTimbreTo30, Shown::Number},      // 24 TVF resonance
    {kTimbreTo14, Shown::KeyFollow},   // 25 TVF key follow
    {kTimbreTo127, Shown::BiasPoint},  // 26 TVF bias point and direction
    {kTimbreTo14, Shown::Number},      // 27 TVF bias level
    {kTimbreTo100, Shown::Number},     // 28 TVF envelope depth
    {kTimbreTo100, Shown::Number},     // 29 TVF envelope velocity sensitivity
    {kTimbreTo4, Shown::Number},       // 30 TVF envelope depth key follow
    {kTimbreTo4, Shown::Number},       // 31 TVF envelope time key follow
    {kTimbreTo100, Shown::Number},     // 32 TVF envelope time 1
    {kTimbreTo100, Shown::Number},     // 33 time 2
    {kTimbreTo100, Shown::Number},     // 34 time 3
    {kTimbreTo100, Shown::Number},     // 35 time 4
    {kTimbreTo100, Shown::Number},     // 36 time 5
    {kTimbreTo100, Shown::Number},     // 37 TVF envelope level 1
    {kTimbreTo100, Shown::Number},     // 38 level 2
    {kTimbreTo100, Shown::Number},     // 39 level 3
    {kTimbreTo100, Shown::Number},     // 40 sustain level
    {kTimbreTo100, Shown::Number},     // 41 TVA level
    {kTimbreTo100, Shown::Less50},     // 42 TVA velocity sensitivity
    {kTimbreTo127, Shown::BiasPoint},  // 43 TVA bias point 1
    {kTimbreTo12, Shown::Less12},      // 44 TVA bias level 1
    {kTimbreTo127, Shown::BiasPoint},  // 45 TVA bias point 2
    {kTimbreTo12, Shown::Less12},      // 46 TVA bias level 2
    {kTimbreTo4, Shown::Number},       // 47 TVA envelope time key follow
    {kTimbreTo4, Shown::Number},       // 48 TVA envelope time velocity follow
    {kTimbreTo100, Shown::Number},     // 49 TVA envelope time 1
    {kTimbreTo100, Shown::Number},     // 50 time 2
    {kTimbreTo100, Shown::Number},     // 51 time 3
    {kTimbreTo100, Shown::Number},     // 52 time 4
    {kTimbreTo100, Shown::Number},     // 53 time 5
    {kTimbreTo100, Shown::Number},     // 54 TVA envelope level 1
    {kTimbreTo100, Shown::Number},     // 55 level 2
    {kTimbreTo100, Shown::Number},     // 56 level 3
    {kTimbreTo100, Shown::Number},     // 57 sustain level
}};

// The envelope fields, whose steps redraw their graph (field = byte there).
constexpr int16_t kFirstTvfEnvelopeField = 32, kLastTvfEnvelopeField = 40;
constexpr int16_t kFirstTvaEnvelopeField = 49, kLastTvaEnvelopeField = 57;

// Where the partial's titles stand in world 1 on the whole screen, and the
// "Compare" sign between them and the envelope settings' labels.
constexpr double kKindTitleX = 18, kPartialTitleX = 90, kCompareX = 300, kTitleY = 10;
constexpr int16_t kTitleSize = 5;

int16_t PartialByteIndex(int16_t partial) {
  return static_cast<int16_t>(kTimbreCommonBytes + kPartialBytes * partial);
}

// The partial as the part plays it: while comparing, the copy as it was.
const PartialParams& ShownParams() {
  return HeardTimbre().timbre.partial[timbreEditorState.CurrentPartial];
}

void ShowPartialScreen() {
  const int16_t p = static_cast<int16_t>(timbreEditorState.CurrentPartial + 1);
  ShowPartialPage();
  SelectWorld(1);
  SelectWindow(kPartialPageSlot);
  WorldLabel(kKindTitleX, kTitleY, kTitleSize,
             " " + std::string(pageState.PartialKindLabel[p - 1]) + " ");
  WorldLabel(kPartialTitleX, kTitleY, kTitleSize,
             " PARTIAL " + std::string(1, static_cast<char>('0' + p)) + " ");
  // The page covers the status panel, which says so on the common page.
  if (undoState.Comparing) WorldLabel(kCompareX, kTitleY, kTitleSize, " Compare ");
  ShowDynamicsLabel();
}

void ShowPartialValue(int16_t field) {
  const uint8_t byte = PartialByteOfField(static_cast<uint8_t>(field));
  const int v = ShownParams()[byte];
  const FieldPosition at = PartialFieldPositions[field];
  const auto number = [&](int value) {
    PutNumber(at.column, at.row, 0, static_cast<int16_t>(value));
  };
  const auto name = [&](Name text) { PutText(at.column, at.row, 0, text); };
  switch (kPartialParams[byte].shown) {
    case Shown::Number:
      number(v);
      break;
    case Shown::Less50:
      number(v - 50);
      break;
    case Shown::Less7:
      number(v - 7);
      break;
    case Shown::Less12:
      number(v - 12);
      break;
    case Shown::KeyFollow:
      name(TableEntry(KeyFollowNames, v));
      break;
    case Shown::OffOn:
      name(TableEntry(OffOnNames, v));
      break;
    case Shown::Waveform:
      name(TableEntry(WaveformNames, v));
      break;
    case Shown::PcmWave:
      name(TableEntry(PcmWaveNames, v));
      break;
    case Shown::BiasPoint:
      name(TableEntry(BiasPointNames, v));
      break;
  }
}

// After the whole walk of a freshly shown page: the graphs, and after "*"
// the cursor on the field it was pressed on.
void AfterPartialRedraw(bool wholeWalk) {
  if (!wholeWalk) return;
  TimbreEditorState& s = timbreEditorState;
  DrawPartialEnvelopes();
  if (s.NextPartialRequest) {
    editingState.CurrentField = s.RememberedField;
    s.NextPartialRequest = false;
  }
}

bool AfterPartialInput() {
  if (timbreEditorState.NextPartialRequest) {
    timbreEditorState.RememberedField = editingState.CurrentField;
    editingState.ExitRequest = true;
  }
  return timbreEditorState.HeardTimbreChanged;  // Alt+C: a new pass shows the other timbre
}

bool PartialBeforeBlink() {
  if (monitorState.NoteHeld && envelopeState.TimeBarOn) RunTimeBar();
  if (monitorState.NoteHeld && envelopeState.DynamicsOn) DrawPartialEnvelopes();
  return false;
}

}  // namespace

void StepPartialField(int16_t field) {
  const uint8_t byte = PartialByteOfField(static_cast<uint8_t>(field));
  StepParameter(kPartialParams[byte].kind,
                static_cast<int16_t>(PartialByteIndex(timbreEditorState.CurrentPartial) + byte));
  if (field >= kFirstTvfEnvelopeField && field <= kLastTvfEnvelopeField)
    DrawPartialGraph(EnvelopeKind::Tvf);
  if (field >= kFirstTvaEnvelopeField && field <= kLastTvaEnvelopeField)
    DrawPartialGraph(EnvelopeKind::Tva);
}

void EditPartial(int16_t p) {
  timbreEditorState.CurrentPartial = static_cast<int16_t>(p - 1);
  editingState.SpaceRequest = false;
  FieldEditor ed;
  ed.Layout = FieldLayout{.Cells = PartialFieldPositions};
  ed.EntryField = 0;
  ed.FirstField = 0;
  ed.LastField = kLastPartialField;
  ed.ExclusiveArea = kAreaTimbreTemporary;
  ed.AddressBase = TimbreAddressBase();
  ed.RedrawAllOnEntry = true;
  ed.ShowPage = ShowPartialScreen;
  ed.BeginPass = [] { ShowHeardTimbreIfChanged(ShowPartialScreen); };
  ed.DrawValue = ShowPartialValue;
  ed.AfterRedraw = AfterPartialRedraw;
  ed.AfterInput = AfterPartialInput;
  ed.BeforeBlink = PartialBeforeBlink;
  ed.ApplyStep = StepPartialField;
  ed.Leave = [] { editingState.ExitRequest = false; };
  ed.History = UndoHistory::Timbre;
  RunFieldLoop(ed);
}

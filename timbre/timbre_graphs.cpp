// The timbre editor's envelope graphs and its time bar: when they are drawn
// afresh and in which windows.
#include "editing/field_engine.h"
#include "editing/pages.h"
#include "editing/undo.h"
#include "input/audition.h"
#include "input/command_wait.h"
#include "model/memory_image.h"
#include "monitor/input_monitor.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "screen/saved_areas.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

namespace {

// The band between the partial page's two graphs that the time bar crosses
// (defined at start-up), and how far down its lines reach in world 4.
constexpr int16_t kTimeBarWindow = 32;
constexpr double kTimeBarTop = -3, kTimeBarBottom = 150;

void ThinLines() {
  bgi::SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
}

const PartialParams& PartialOf(int16_t partial) {
  return HeardTimbre().timbre.partial[partial];  // while comparing, the copy as it was
}

}  // namespace

void DrawPartialGraph(EnvelopeKind kind) {
  const int16_t window = kind == EnvelopeKind::Tvf ? kEnvelopeTvfSlot : kEnvelopeTvaSlot;
  SelectWorld(kPartialGraphWorld);
  ThinLines();
  SelectWindow(window);
  ComputeEnvelope(PartialOf(timbreEditorState.CurrentPartial), kind);
  RestoreUnder(window, 0, 0);  // the old curve goes with the empty window
  DrawEnvelope();
}

void DrawPartialEnvelopes() {
  DrawPartialGraph(EnvelopeKind::Tvf);
  DrawPartialGraph(EnvelopeKind::Tva);
  monitorState.NoteHeld = 0;
}

void DrawCommonEnvelopes() {
  SelectWorld(kCommonGraphWorld);
  ThinLines();
  for (int16_t p = 0; p < kPartialCount; ++p) {
    const int16_t window = static_cast<int16_t>(kStructureBoxSlot + p);
    SelectWindow(window);
    RestoreUnder(window, 0, 0);
    ComputeEnvelope(PartialOf(p), EnvelopeKind::Tva);
    DrawEnvelope();
  }
  monitorState.NoteHeld = 0;
  SelectWorld(1);
}

void RunTimeBar() {
  const EnvelopeState& s = envelopeState;
  SelectWorld(kPartialGraphWorld);
  SelectWindow(kTimeBarWindow);
  ThinLines();
  // The bar's lines reach below the band, and its front past the end of the
  // time axis: they are cut to the band, so that clearing the band takes
  // all of the bar away and none of it is left on the TVA graph.
  ClippingOn();
  // The band is a patterned strip of the page: what the bar covers is given
  // back afterwards rather than cleared to black.
  SaveUnder(kTimeBarWindow);
  editingState.KeysEnabled = false;  // a key stops the bar and is taken here
  // The bar crosses the time axis in steps of 4 units; its front runs a
  // 128th of the axis ahead of the filled part.
  const int steps = s.TimeBarScale / 4;
  const int gap = s.TimeBarScale / 128;
  for (int i = 1; i <= steps; ++i) {
    MidiInputMonitor();
    if (monitorState.NoteHeld == 0 || pc::KeyPressed()) break;
    const double x = 4.0 * i - 2.0;
    WorldLine(x, kTimeBarTop, x, kTimeBarBottom);
    WorldLine(x + gap, kTimeBarTop, x + gap, kTimeBarBottom);
    pc::Delay(s.TimeBarDelay);
  }
  RestoreUnder(-kTimeBarWindow, 0, 0);  // and its buffer released
  // The key that stopped the bar stops an audition note too, and is taken:
  // both codes of an extended key, so that its scan code is not read as a
  // key of its own afterwards.
  if (inputState.NoteSounding) AuditionNoteOff();
  if (pc::KeyPressed()) {
    inputState.LastKey = pc::ReadKey();
    if (inputState.LastKey == 0 && pc::KeyPressed()) inputState.LastKey = pc::ReadKey();
  }
  monitorState.NoteHeld = 0;
  editingState.KeysEnabled = true;
}

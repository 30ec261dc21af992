// The envelope graphs: the corner points of a TVF or TVA envelope, the
// polyline through them, and the worlds the graphs are drawn in.
#include "timbre/envelopes.h"

#include <algorithm>

#include "model/tables.h"
#include "monitor/input_monitor.h"
#include "timbre/timbre_editor.h"
#include "toolkit/toolkit.h"

EnvelopeState envelopeState;

namespace {

// The dynamics factors divide by the largest product of a sensitivity of 100
// and a velocity distance of 127.
constexpr double kDynamicsDivisor = 12700.0;
constexpr int kNoVelocitySensitivity = 50;  // the TVA's centre

// The bytes of one envelope within a partial.
struct EnvelopeBytes {
  const uint8_t* times;   // times 1..5
  const uint8_t* levels;  // levels 1..3
  uint8_t sustain;
  uint8_t sensitivity;
};

EnvelopeBytes BytesOf(const PartialParams& partial, EnvelopeKind kind) {
  if (kind == EnvelopeKind::Tvf)
    return {partial.tvfEnvTime, partial.tvfEnvLevel, partial.tvfEnvSustainLevel,
            partial.tvfEnvVeloSens};
  return {partial.tvaEnvTime, partial.tvaEnvLevel, partial.tvaEnvSustainLevel, partial.tvaVeloSens};
}

// The level factor of the dynamics display for velocity v: a positive
// sensitivity lowers the curve of soft notes; a TVA sensitivity below 50
// lowers that of loud ones. The products are integers, the rest real.
double DynamicsFactor(EnvelopeKind kind, int s, int v) {
  if (kind == EnvelopeKind::Tvf) return 1.0 - (s * (128 - v)) / kDynamicsDivisor;
  if (s >= kNoVelocitySensitivity)
    return 1.0 - (2 * (s - kNoVelocitySensitivity) * (128 - v)) / kDynamicsDivisor;
  return 1.0 - (2 * (kNoVelocitySensitivity - s) * v) / kDynamicsDivisor;
}

}  // namespace

void DefineEnvelopeWorlds(int16_t scale) {
  int16_t c = static_cast<int16_t>(-(scale / 100));
  if (c == 0) c = -1;
  DefineWorld(kPartialGraphWorld, c, -3, scale, 103);
  DefineWorld(kCommonGraphWorld, 2 * c, -4, scale, 104);
}

void ComputeEnvelope(const PartialParams& partial, EnvelopeKind kind) {
  EnvelopeState& s = envelopeState;
  const EnvelopeBytes bytes = BytesOf(partial, kind);
  const int16_t k = static_cast<int16_t>((s.TimeBarScale / 10) * 7);
  s.KeyOffTime = k;

  int16_t t[5];
  for (int i = 0; i < 5; ++i) t[i] = static_cast<int16_t>(TableEntry(EnvTimeTable, bytes.times[i]));
  const uint8_t levels[4] = {bytes.levels[0], bytes.levels[1], bytes.levels[2], bytes.sustain};
  auto& p = s.EnvelopePoints;
  p[0] = {0, 0};
  // The attack and decay points end at K at the latest: later ones pile up there.
  int16_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    sum = static_cast<int16_t>(sum + t[i]);
    p[i + 1] = {static_cast<double>(std::min(sum, k)), static_cast<double>(levels[i])};
  }
  p[5] = {static_cast<double>(k), static_cast<double>(bytes.sustain)};
  // The release runs from K to level 0 and is not cut.
  const int16_t end = static_cast<int16_t>(k + t[4]);
  p[6] = {static_cast<double>(end), 0};
  s.EnvelopeEnd = end;

  if (s.DynamicsOn) {
    const double f = DynamicsFactor(kind, bytes.sensitivity, monitorState.InputVelocity);
    for (int i = 1; i <= 5; ++i) p[i].Y *= f;
  }
}

void DrawEnvelope() {
  ToolkitState& t = toolkitState;
  const EnvelopeState& s = envelopeState;
  const bool pixelMode = t.PixelMode;
  t.PixelMode = true;
  int16_t px[kEnvelopeCorners], py[kEnvelopeCorners];
  for (int i = 0; i < kEnvelopeCorners; ++i) {
    px[i] = WorldToPixelX(s.EnvelopePoints[i].X);
    // Levels upwards: the world's first y bound lies on the window's bottom row.
    py[i] = static_cast<int16_t>(t.WinTop + t.WinBottom - WorldToPixelY(s.EnvelopePoints[i].Y));
  }
  // A release past the right end of the time axis would run out of the
  // window: then every segment is clipped to it.
  const bool clipped = s.TimeBarScale < s.EnvelopeEnd;
  for (int i = 1; i < kEnvelopeCorners; ++i) {
    if (clipped) {
      PixelLine(px[i - 1], py[i - 1], px[i], py[i]);
    } else {
      WorldLine(px[i - 1], py[i - 1], px[i], py[i]);
    }
  }
  t.PixelMode = pixelMode;
}

void RescaleEnvelopes() {
  DefineEnvelopeWorlds(envelopeState.TimeBarScale);
  SelectWorld(kPartialGraphWorld);
  if (!timbreEditorState.PartialPageActive) return;
  DrawPartialGraph(EnvelopeKind::Tvf);
  DrawPartialGraph(EnvelopeKind::Tva);
}

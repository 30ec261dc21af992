// The envelope display: the TVF and TVA envelopes of a partial computed from
// the timbre's bytes and drawn as graphs, the time scale of the graphs, the
// dynamics display (levels scaled by the last note's velocity) and the
// settings of the time bar that the timbre editor runs while a note is held.
//
// A graph's time axis is in the units of EnvTimeTable; its level axis is the
// module's 0..100 with a small margin. The graphs of the partial page use
// world 4, the four small graphs of the common page world 5; both are
// recomputed from TimeBarScale whenever it changes.
#pragma once

#include <array>
#include <cstdint>

#include "model/memory_image.h"

// The time scale the graphs start with (the right end of their time axis).
inline constexpr int16_t kInitialTimeBarScale = 2048;
inline constexpr int16_t kSmallestTimeBarScale = 128;
inline constexpr int16_t kLargestTimeBarScale = 0x4000;
inline constexpr uint8_t kInitialTimeBarDelay = 30;
// The time bar's delay runs from 10 to 80 ms in steps of 5, then wraps.
inline constexpr uint8_t kTimeBarDelayStep = 5, kShortestTimeBarDelay = 10,
                         kLongestTimeBarDelay = 80;

// The worlds of the graphs: the partial page's two and the common page's four.
inline constexpr int16_t kPartialGraphWorld = 4;
inline constexpr int16_t kCommonGraphWorld = 5;

// A graph's corner points; an envelope fills the first seven.
inline constexpr int kEnvelopePointCount = 26;
inline constexpr int kEnvelopeCorners = 7;

struct EnvelopePoint {
  double X = 0;  // time
  double Y = 0;  // level
};

enum class EnvelopeKind : uint8_t { Tvf, Tva };

struct EnvelopeState {
  // The right end of the graphs' time axis, 128..16384; F1 halves it, F2
  // doubles it (partial page only).
  int16_t TimeBarScale = kInitialTimeBarScale;
  bool DynamicsOn = false;  // levels scaled by the velocity of the last note (F3)
  bool TimeBarOn = false;   // the time bar runs while a note is held (F4)
  uint8_t TimeBarDelay = kInitialTimeBarDelay;  // ms per time-bar step (F9)
  // The last envelope computed, drawn by DrawEnvelope: point i (1..7) is
  // entry i - 1.
  std::array<EnvelopePoint, kEnvelopePointCount> EnvelopePoints{};
  int16_t KeyOffTime = 0;  // where the graph shows the note released: (T div 10) * 7
  double EnvelopeEnd = 0;  // KeyOffTime + the release time: back at level 0
};
extern EnvelopeState envelopeState;

// Worlds 4 and 5 for time scale T: time from c (c = -(T div 100), or -1 when
// that is 0; twice c for world 5) to T, levels -3..103 (world 5: -4..104).
void DefineEnvelopeWorlds(int16_t scale);

// Fills EnvelopePoints 1..7, KeyOffTime and EnvelopeEnd from the TVF or TVA
// envelope of `partial`: the attack and decay points cut at the release point
// K, the sustain held to K, the release from K to 0; with DynamicsOn the
// levels scaled by InputVelocity and the envelope's velocity sensitivity.
void ComputeEnvelope(const PartialParams& partial, EnvelopeKind kind);
// The polyline through EnvelopePoints 1..7 in the selected window and world,
// levels upwards, in the current colour and line style; clipped to the
// window when the release runs past the right end of the time axis.
void DrawEnvelope();
// Worlds 4 and 5 redefined from TimeBarScale, world 4 selected; on the
// partial page its two graphs are drawn afresh.
void RescaleEnvelopes();

// The settings' labels at the top right of the screen (world 1, window 1).
void ShowDynamicsLabel();      // "Dynamics  On " / "Dynamics  Off"
void ShowTimeBarLabel();       // " TimeBar  On " / " TimeBar  Off"
void ShowTimeBarDelayLabel();  // " TimeBar Adj : " and the delay in 2 characters

// The settings' keys. F1: the scale halved, at least 128; F2: doubled, at
// most 16384; both rescale. F3: dynamics toggled (the time bar off when it
// comes on). F4: the time bar toggled (dynamics off when it comes on). F9:
// the delay 5 ms longer, 10 after 80. Each draws its own label only.
void HalveTimeBarScale();
void DoubleTimeBarScale();
void ToggleDynamics();
void ToggleTimeBar();
void StepTimeBarDelay();

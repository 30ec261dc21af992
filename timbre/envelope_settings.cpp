// The envelope display's settings: time scale, dynamics, time bar and its
// speed, each changed by its key and shown on its label.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/bgi/bgi.h"
#include "timbre/envelopes.h"
#include "toolkit/toolkit.h"

namespace {

// The labels stand at the top right of the whole screen; the dynamics and
// time-bar labels share one place, the delay label starts further left.
constexpr double kModeLabelX = 520, kDelayLabelX = 480, kLabelY = 9;
constexpr int16_t kLabelSize = 4;

void SettingLabel(double x, std::string_view text) {
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  SelectWorld(1);
  SelectWindow(1);
  WorldLabel(x, kLabelY, kLabelSize, text);
}

}  // namespace

void ShowDynamicsLabel() {
  SettingLabel(kModeLabelX, envelopeState.DynamicsOn ? "Dynamics  On " : "Dynamics  Off");
}

void ShowTimeBarLabel() {
  SettingLabel(kModeLabelX, envelopeState.TimeBarOn ? " TimeBar  On " : " TimeBar  Off");
}

void ShowTimeBarDelayLabel() {
  SettingLabel(kDelayLabelX, " TimeBar Adj : " + NumberText(envelopeState.TimeBarDelay, 2) + " ");
}

void HalveTimeBarScale() {
  envelopeState.TimeBarScale = std::max<int16_t>(
      static_cast<int16_t>(envelopeState.TimeBarScale / 2), kSmallestTimeBarScale);
  RescaleEnvelopes();
}

void DoubleTimeBarScale() {
  // Worked out wider than 16 bits: a doubling past the range also gives the largest scale.
  const int doubled = 2 * envelopeState.TimeBarScale;
  envelopeState.TimeBarScale = static_cast<int16_t>(std::min<int>(doubled, kLargestTimeBarScale));
  RescaleEnvelopes();
}

void ToggleDynamics() {
  envelopeState.DynamicsOn = !envelopeState.DynamicsOn;
  if (envelopeState.DynamicsOn) envelopeState.TimeBarOn = false;
  ShowDynamicsLabel();
}

void ToggleTimeBar() {
  envelopeState.TimeBarOn = !envelopeState.TimeBarOn;
  if (envelopeState.TimeBarOn) envelopeState.DynamicsOn = false;
  ShowTimeBarLabel();
}

void StepTimeBarDelay() {
  EnvelopeState& s = envelopeState;
  s.TimeBarDelay = s.TimeBarDelay >= kLongestTimeBarDelay
                       ? kShortestTimeBarDelay
                       : static_cast<uint8_t>(s.TimeBarDelay + kTimeBarDelayStep);
  ShowTimeBarDelayLabel();
}

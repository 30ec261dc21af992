// The warning beep: two short 1200 Hz tones, 90 ms in all.
#include "sound/beep.h"

#include "platform/pc.h"

namespace {
constexpr unsigned kBeepHz = 1200;
constexpr unsigned kToneMs = 20, kPauseMs = 25;
}  // namespace

void Beep() {
  for (int i = 0; i < 2; ++i) {
    pc::Sound(kBeepHz);
    pc::Delay(kToneMs);
    pc::NoSound();
    pc::Delay(kPauseMs);
  }
}

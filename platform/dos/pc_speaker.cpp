// The PC speaker: a square wave at the pitch the timer's channel 2 is set to.
#include "platform/machine.h"

namespace pc {

void Sound(unsigned hz) {
  Machine& m = TheMachine();
  if (hz == 0) return NoSound();
  if (m.speakerHz == hz) return;
  m.speakerHz = hz;
  if (m.host) m.host->Speaker(hz);
}

void NoSound() {
  Machine& m = TheMachine();
  if (m.speakerHz == 0) return;
  m.speakerHz = 0;
  if (m.host) m.host->Speaker(0);
}

}  // namespace pc

// The text console (to be completed with the hosts).
#include "platform/machine.h"

namespace pc {

void ConsoleClearScreen() {
  Console& c = TheMachine().console;
  for (auto& row : c.cells) row.fill(' ');
  c.column = c.row = 0;
}

}  // namespace pc

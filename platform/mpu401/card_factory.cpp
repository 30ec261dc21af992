// Which card the PC has (to be completed with the MPU-401 stand-in).
#include <cstdio>

#include "platform/machine.h"

namespace pc {

std::unique_ptr<Device> MakeCard(const Options& options, std::string& error) {
  (void)options;
  (void)error;
  return nullptr;
}

void ListMidiPorts() {}

}  // namespace pc

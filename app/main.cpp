// Timbrist: the program on the PC chosen by the command line.
#include "frame/startup.h"
#include "platform/hosts/host_parts.h"

int main(int argc, char** argv) {
  return pc::Run(std::vector<std::string>(argv + 1, argv + argc), TimbristMain, pc::RealHostParts());
}

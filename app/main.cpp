// Timbrist: the program on the PC chosen by the options file and the command line.
#include "frame/startup.h"
#include "platform/hosts/host_parts.h"
#include "platform/hosts/options_file.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  return pc::RunWithOptionsFile(std::vector<std::string>(argv + 1, argv + argc),
                                pc::OptionsFilePath(), TimbristMain, pc::ShippedDiskFolder(),
                                pc::RealHostParts());
}

// Timbrist: the program on the PC chosen by the options file and the command line.
#include <cstdio>

#include "frame/startup.h"
#include "platform/hosts/host_parts.h"
#include "platform/hosts/options_file.h"
#include "platform/machine.h"
#include "platform/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The build's own question, for the manual page (not an option of the table).
  if (args.size() == 1 && args[0] == pc::kOptionsRoffArg)
    return std::fputs(pc::OptionsManualList().c_str(), stdout) < 0;
  return pc::RunWithOptionsFile(args, pc::OptionsFilePath(), TimbristMain, pc::ShippedDiskFolder(),
                                pc::RealHostParts());
}

// The window host: SDL2, real time.
#include "platform/machine.h"

namespace pc {

std::unique_ptr<Host> MakeWindowHost(const Options& options, std::string& error) {
  (void)options;
  error = "the window host is not built yet; use --headless";
  return nullptr;
}

}  // namespace pc

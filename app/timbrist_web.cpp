// Timbrist in a web page: the program on the page's PC (platform/hosts/host_web.h).
#include <cstdio>

#include "frame/startup.h"
#include "platform/hosts/host_web.h"

int main() {
  std::vector<std::string> args;
  std::string why;
  if (!pc::WebCommandLine(args, why)) {
    std::fprintf(stderr, "timbrist: %s\n", why.c_str());
    pc::WebRunEnded(2);
    return 2;
  }
  pc::MountWebDisk();
  const int code = pc::Run(args, TimbristMain, pc::WebHostParts());
  pc::WebRunEnded(code);
  return code;
}

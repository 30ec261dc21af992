// timbrist-syx: converts .syx files (MT-32 exclusive messages) to Timbrist's
// .BNK and .MTS files and back.
#include <iostream>

#include "syx/syx_cli.h"

int main(int argc, char** argv) {
  return SyxMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

// starter-bank: writes the starter bank (starter/starter_bank.cpp's table)
// as a .BNK file: `starter-bank disk/STARTER.BNK` after a change of the table.
#include "starter/starter_bank.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: starter-bank OUT.BNK\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = StarterBankFileBytes();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "starter-bank: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}

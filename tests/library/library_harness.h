// Helpers for the library's tests: a scratch folder of the test's own, timbres
// of chosen names, bank files holding them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/library.h"
#include "tests/scratch_folder.h"

namespace librarytest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A folder made for one test and removed after it.
using Scratch = testfiles::ScratchFolder;

// A timbre named `name` (padded to 10 characters), its other bytes from
// `seed`, every one within 0..100.
inline TimbreBytes Timbre(const std::string& name, unsigned seed) {
  TimbreBytes t{};
  for (int i = 0; i < 10; ++i)
    t[i] = static_cast<uint8_t>(i < static_cast<int>(name.size()) ? name[i] : ' ');
  uint32_t x = seed * 2654435761u + 12345u;
  for (int i = 10; i < kTimbreBytes; ++i) {
    x = x * 1103515245u + 12345u;
    t[i] = static_cast<uint8_t>((x >> 16) % 101);
  }
  return t;
}

// The .BNK bytes of a bank with these timbres in slots 1, 2, ...; a timbre
// may stand in several slots.
inline Bytes BankFile(const std::vector<TimbreBytes>& timbres) {
  Bytes file(16384, 0x7F);
  for (size_t s = 0; s < timbres.size(); ++s) {
    unsigned sum = 0;
    for (int i = 0; i < kTimbreBytes; ++i) {
      file[s * 256 + i] = timbres[s][i];
      sum += timbres[s][i];
    }
    file[s * 256 + kTimbreBytes] = static_cast<uint8_t>((128 - sum % 128) % 128);
  }
  return file;
}

inline TimbreAt InSlot(const TimbreBytes& t, uint64_t slot) {
  return TimbreAt{t, PlaceKind::kSlot, slot};
}

}  // namespace librarytest

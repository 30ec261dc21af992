// The hashes of a file made ready to be added: shared by the library on
// SQLite and the build without it.
#include "library/library.h"

void HashFileToAdd(FileToAdd& file, std::span<const uint8_t> contents) {
  file.contentsHash = Sha256(contents);
  file.timbreHashes.clear();
  file.timbreHashes.reserve(file.timbres.size());
  for (const TimbreAt& timbre : file.timbres) file.timbreHashes.push_back(Sha256(timbre.bytes));
}

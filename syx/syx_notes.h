// What the converter tells its user about the input: one line each, tied to a
// byte offset of the input file where there is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's two file kinds: a timbre bank and a whole set-up.
enum class SyxFileKind : uint8_t { Bank, System };

inline constexpr size_t kWholeFile = SIZE_MAX;  // a note about no place in particular

struct SyxNote {
  size_t offset = kWholeFile;
  std::string text;
  bool skipped = true;  // something of the input was not used; false: for information
};

struct SyxOutcome {
  std::vector<uint8_t> file;  // what to write; empty when nothing usable was found
  std::vector<SyxNote> notes;
  std::string summary;  // what the file holds, in a few words
  // Notes past those made into text in `notes` (the report shows a hundred),
  // counted, and whether any of them says something was skipped.
  size_t notesNotMade = 0;
  bool skippedNotMade = false;

  bool AnySkipped() const;
};

// "03 01 10": an address as the module's documents write it.
std::string AddressText(uint8_t area, uint8_t middle, uint8_t low);
// "4Dh"
std::string HexByte(uint8_t value);

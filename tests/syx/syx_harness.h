// Helpers for the converter's tests: data-set messages made by hand, timbres
// and set-ups of varied bytes, and a stream's parts in order.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "syx/syx_notes.h"

namespace syxtest {

using Bytes = std::vector<uint8_t>;

// F0 41 dev 16 12 A M L data sum F7, the offset split into 7-bit bytes.
inline Bytes Dt1(uint8_t area, unsigned offset, const Bytes& data, uint8_t device = 0x10) {
  Bytes m = {0xF0, 0x41, device, 0x16, 0x12, area, uint8_t(offset >> 7 & 0x7F), uint8_t(offset & 0x7F)};
  unsigned sum = m[5] + m[6] + m[7];
  for (uint8_t b : data) m.push_back(b), sum += b;
  m.push_back(uint8_t((128 - sum % 128) % 128));
  m.push_back(0xF7);
  return m;
}

inline Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A timbre of 246 bytes named NAMEnnnn, every other byte within 0..100.
inline Bytes Timbre(unsigned n, std::mt19937& random) {
  Bytes t;
  const std::string name = "TIMBRE" + std::to_string(1000 + n);
  for (int i = 0; i < 10; ++i) t.push_back(uint8_t(name[i]));
  while (t.size() < 246) t.push_back(uint8_t(random() % 101));
  return t;
}

// The offsets of the notes that say something was skipped.
inline std::vector<size_t> SkippedAt(const SyxOutcome& o) {
  std::vector<size_t> at;
  for (const SyxNote& n : o.notes)
    if (n.skipped) at.push_back(n.offset);
  return at;
}

inline std::string NotesText(const SyxOutcome& o) {
  std::string text;
  for (const SyxNote& n : o.notes) text += std::to_string(n.offset) + ": " + n.text + "\n";
  return text;
}

}  // namespace syxtest

// Helpers for the converter's tests: timbres of varied bytes, the notes of
// an outcome; data sets made by hand come from the MIDI tests' helper.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "syx/syx_notes.h"
#include "tests/midi/roland_messages.h"

namespace syxtest {

using miditest::Bytes;
using miditest::Dt1Message;

inline Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A timbre of 246 bytes named TIMBREnnnn, every other byte within 0..100.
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

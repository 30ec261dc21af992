// Every distinct timbre that a file of MT-32 messages holds, with its place
// in the file: for a sound library that keeps each timbre once and every
// place it was found.
//
// The file is a .syx stream, a Standard MIDI File (.mid, .midi) or a RIFF
// MIDI file (RMID, .rmi), told apart by its name or its first bytes. Its
// messages are played into a model of the module's memory, as the module
// would take them:
//  - a timbre memory slot gives the timbre left in it at the end, when all
//    its 246 bytes were written;
//  - a part's timbre temporary area (04 00 00 on) gives a timbre each time
//    all its 246 bytes have been written since it last held a whole one (a
//    song loading timbre after timbre into part 1 gives each of them), and
//    at the end the timbre it holds if that was changed since; a timbre the
//    temporary areas held before is given once, at its first place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/memory_image.h"
#include "syx/syx_notes.h"

enum class TimbrePlace : uint8_t {
  MemorySlot,     // a timbre memory slot (08 00 00 on)
  TemporaryArea,  // a part's timbre temporary area (04 00 00 on)
};

struct FoundTimbre {
  // As the module keeps them: the common parameters (the name first, ten
  // characters) and the four partials.
  std::array<uint8_t, kTimbreBytes> bytes{};
  TimbrePlace place = TimbrePlace::MemorySlot;
  unsigned slot = 0;  // MemorySlot: 1..64
  unsigned part = 0;  // TemporaryArea: 1..8
  // The byte offset in the file of the message that completed the timbre (a
  // temporary area's), or of the last message that wrote to the slot.
  size_t offset = 0;
};

struct FoundTimbres {
  // The memory slots' timbres in slot order, then the temporary areas' in
  // the order the file completed them.
  std::vector<FoundTimbre> timbres;
  // What the file holds that gave no timbre, or is worth telling (a note's
  // `skipped` says which), at byte offsets of the file, in their order.
  std::vector<SyxNote> notes;

  bool AnySkipped() const;
};

// Reads the file's bytes (`path` names its kind by its extension). False,
// with `error` saying why, when it is a MIDI or RIFF file that cannot be read
// at all; a .syx stream is always read (what is no message gives notes).
bool FindTimbres(const std::string& path, const uint8_t* bytes, size_t size, FoundTimbres& found,
                 std::string& error);

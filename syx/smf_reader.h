// A Standard MIDI File (format 0 or 1) read for its exclusive events: the F0
// and F7 events of all tracks, merged in time order, laid end to end as the
// byte stream a .syx file holds (an F0 event is F0 and its bytes, an F7 event
// its bytes as they stand, so a packet continued by F7 events joins up), each
// byte tied to its offset in the file. Everything else is passed over.
//
// The chunk and event layout is checked as it is read; what cannot be read is
// reported with its offset in the file, and the rest of that track (or file)
// is passed over, since nothing tells where the next event begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syx/syx_notes.h"

struct SmfExclusiveStream {
  std::vector<uint8_t> bytes;
  std::vector<size_t> fileOffset;  // of each byte of `bytes`
  int format = 0;
  int tracks = 0;     // track chunks read
  size_t events = 0;  // exclusive events found

  // The file offset of a stream offset (the file's size past the end).
  size_t FileOffset(size_t streamOffset, size_t fileSize) const;
};

// Whether the bytes begin as a Standard MIDI File does ("MThd").
bool IsStandardMidiFile(const uint8_t* bytes, size_t size);

// Reads the file. Problems of its layout go to `notes`, with file offsets.
// False, with `error` saying why, when it is no MIDI file that can be read at
// all (no header, a format other than 0 and 1).
bool ReadSmfExclusive(const uint8_t* bytes, size_t size, SmfExclusiveStream& out,
                      std::vector<SyxNote>& notes, std::string& error);

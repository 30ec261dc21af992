// An input file's bytes as the stream of exclusive messages they hold: a .syx
// file as it stands; a Standard MIDI File (.mid, .midi, .smf) by its
// exclusive events; a RIFF MIDI file (RMID, .rmi) by the MIDI file its
// `data` chunk holds. Offsets in the stream lead back to offsets in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syx/note_list.h"
#include "syx/smf_reader.h"

struct InputStream {
  const uint8_t* bytes = nullptr;  // the file's
  size_t size = 0;
  bool midi = false;
  SmfExclusiveStream smf;  // when midi
  size_t smfAt = 0;        // where the MIDI file begins in the file (after RIFF's headers)
  size_t smfSize = 0;      // and its bytes
  size_t fileSize = 0;
  std::vector<SyxNote> layout;  // notes about the file's layout, at file offsets

  // The file offset of a stream offset.
  size_t FileOffset(size_t streamOffset) const;
  // Notes at stream offsets, taken to file offsets, with the layout's notes
  // before them.
  void IntoFileOffsets(NoteList& notes) const;

  // The stream of messages scanned into the sink, at stream offsets.
  template <class Sink>
  void Scan(Sink& sink) const {
    if (midi)
      ScanSmfExclusive(bytes + smfAt, smf, sink);
    else
      ScanSyxInto(bytes, size, sink);
  }
};

// A .syx stream as it stands.
InputStream SyxInputStream(const uint8_t* bytes, size_t size);

// Whether the file is to be read as a MIDI file: by its name or its first
// bytes.
bool ReadsAsMidiFile(const std::string& path, const uint8_t* bytes, size_t size);

// False, with `error` saying why, for a MIDI file (or a RIFF file) that
// cannot be read at all. `bytes` must outlive `in`.
bool OpenInputStream(const std::string& path, const uint8_t* bytes, size_t size, InputStream& in,
                     std::string& error);

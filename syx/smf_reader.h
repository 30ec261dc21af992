// A Standard MIDI File (format 0 or 1) read for its exclusive events: the F0
// and F7 events of all tracks, merged in time order, read as the byte stream
// a .syx file holds would be, laid end to end (an F0 event is F0 and its
// bytes, an F7 event its bytes as they stand, so a packet continued by F7
// events joins up), each byte tied to its offset in the file. Everything else
// is passed over. The events are read where they lie in the file: the stream
// is never copied out.
//
// The chunk and event layout is checked as it is read; what cannot be read is
// reported with its offset in the file. After a fault inside a track, reading
// goes on at the next event that can only be one: a status byte right after
// a data byte (the end of a delta time) or in the place of a channel event's
// data, whose event reads whole inside the track. The bytes passed over are
// counted in the note; the event found is taken at the time the track had
// reached, its own delta time being unknown. Where no such event follows,
// the rest of the track is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "syx/syx_notes.h"
#include "syx/syx_stream.h"

struct SmfExclusiveStream {
  // The exclusive events in the order of the stream: where each begins in
  // the stream, its status byte and its data bytes in the file.
  // (No initial values: the reader's buffer of them is left as it is, to be
  // touched only where events are found.)
  struct Piece {
    uint64_t stream;  // while the file is read: the event's time in ticks
    uint32_t statusAt, dataAt, count;
    bool escape;  // an F7 event: only its data bytes are in the stream
  };
  // The pieces in the order of the stream.
  size_t PieceCount() const { return pieceCount; }
  const Piece& PieceAt(size_t i) const {
    return streamOrder ? trackEvents[streamOrder[i]] : trackEvents[i];
  }
  // The events as the tracks hold them, one track after the other; and where
  // more than one track has any, the order they take in the stream (indices
  // into `trackEvents`: a track's events are not copied to be merged).
  std::unique_ptr<Piece[]> trackEvents;
  std::unique_ptr<uint32_t[]> streamOrder;
  size_t pieceCount = 0;
  size_t size = 0;  // bytes of the stream
  int format = 0;
  int tracks = 0;     // track chunks read
  size_t events = 0;  // exclusive events found

  // The file offset of a stream offset (the file's size past the end).
  size_t FileOffset(size_t streamOffset, size_t fileSize) const;

  // File offsets of stream offsets given lowest first, piece by piece.
  class Walker {
   public:
    Walker(const SmfExclusiveStream& s, size_t fileSize) : s_(s), fileSize_(fileSize) {}
    size_t operator()(size_t streamOffset);

   private:
    const SmfExclusiveStream& s_;
    size_t fileSize_;
    size_t piece_ = 0;
  };
};

// Whether the bytes begin as a Standard MIDI File does ("MThd").
bool IsStandardMidiFile(const uint8_t* bytes, size_t size);

// Reads the file. Problems of its layout go to `notes`, with file offsets.
// False, with `error` saying why, when it is no MIDI file that can be read at
// all (no header, a format other than 0 and 1).
bool ReadSmfExclusive(const uint8_t* bytes, size_t size, SmfExclusiveStream& out,
                      std::vector<SyxNote>& notes, std::string& error);

// The stream of the file `bytes` (as ReadSmfExclusive read it) scanned as a
// .syx stream is, at stream offsets.
template <class Sink>
void ScanSmfExclusive(const uint8_t* bytes, const SmfExclusiveStream& stream, Sink& sink) {
  using namespace syxscan;
  static constexpr uint8_t kStart = kExclusiveStart;
  SyxScanner<Sink> scanner(sink);
  for (size_t i = 0; i < stream.PieceCount(); ++i) {
    const SmfExclusiveStream::Piece& p = stream.PieceAt(i);
    const uint8_t* data = bytes + p.dataAt;
    if (p.escape) {
      scanner.Feed(data, p.count, p.stream);
      continue;
    }
    // An event of one whole message, as most are: read where it lies.
    if (scanner.Idle() && p.count && data[p.count - 1] == kExclusiveEnd &&
        NextStatus(data, 0, p.count - 1) == p.count - 1) {
      scanner.Whole(data - 1, p.count + 1u, p.stream);
      continue;
    }
    scanner.Feed(&kStart, 1, p.stream);
    scanner.Feed(data, p.count, p.stream + 1);
  }
  scanner.End(stream.size);
}

// Reading the chunks and events of a Standard MIDI File.
#include "syx/smf_reader.h"

#include <algorithm>

namespace {

constexpr uint8_t kExclusiveStart = 0xF0, kExclusiveEscape = 0xF7, kMeta = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr size_t kChunkHeader = 8;   // four letters and a 32-bit length, high byte first
constexpr size_t kHeaderLength = 6;  // format, tracks, division
constexpr int kLongestQuantity = 4;  // a variable-length quantity holds at most 28 bits

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool ChunkIs(const uint8_t* p, const char* id) {
  return std::equal(p, p + 4, reinterpret_cast<const uint8_t*>(id));
}

std::string ChunkName(const uint8_t* p) {
  std::string name;
  for (int i = 0; i < 4; ++i) name += (p[i] >= 0x20 && p[i] < 0x7F) ? char(p[i]) : '?';
  return name;
}

// Data bytes that follow a channel status: two, one for program change and
// channel pressure.
size_t ChannelDataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

struct Event {
  uint64_t tick = 0;
  int track = 0;
  size_t order = 0;     // within its track
  bool escape = false;  // an F7 event: its bytes as they stand
  size_t statusAt = 0;
  size_t dataAt = 0, count = 0;
};

class TrackReader {
 public:
  TrackReader(const uint8_t* file, size_t begin, size_t end, int track, std::vector<Event>& events,
              std::vector<SyxNote>& notes)
      : file_(file), pos_(begin), end_(end), track_(track), events_(events), notes_(notes) {}

  void Read() {
    while (pos_ < end_) {
      const size_t eventAt = pos_;
      uint32_t delta = 0;
      if (!Quantity(delta, eventAt, "delta time")) return;
      tick_ += delta;
      if (pos_ >= end_) return Stop(eventAt, "an event cut off by the track's end");
      const uint8_t status = file_[pos_];
      if (status == kMeta) {
        const size_t metaAt = pos_++;
        if (pos_ >= end_) return Stop(metaAt, "a meta event cut off by the track's end");
        const uint8_t type = file_[pos_++];
        uint32_t length = 0;
        if (!Quantity(length, metaAt, "meta event's length")) return;
        if (length > end_ - pos_)
          return Stop(metaAt, "meta event " + HexByte(type) + " of " + std::to_string(length) +
                                  " bytes runs past the track's end (" +
                                  std::to_string(end_ - pos_) + " there)");
        pos_ += length;
        Cancel();
        if (type == kEndOfTrack) return;  // what follows in the chunk is no event
      } else if (status == kExclusiveStart || status == kExclusiveEscape) {
        const size_t statusAt = pos_++;
        uint32_t length = 0;
        if (!Quantity(length, statusAt, "exclusive event's length")) return;
        if (length > end_ - pos_)
          return Stop(statusAt, "exclusive event " + HexByte(status) + " of " +
                                    std::to_string(length) + " bytes runs past the track's end (" +
                                    std::to_string(end_ - pos_) + " there)");
        events_.push_back(
            {tick_, track_, order_++, status == kExclusiveEscape, statusAt, pos_, length});
        pos_ += length;
        Cancel();
      } else if (status >= 0x80 && status < 0xF0) {
        running_ = status;
        ++pos_;
        if (!ChannelData(eventAt)) return;
      } else if (status < 0x80) {
        if (!running_ && cancelled_) {
          // Some writers keep running status across exclusive and meta events,
          // which the file format cancels; the status before them is meant.
          notes_.push_back({pos_,
                            "a data byte after an exclusive or meta event, read with the running "
                            "status " +
                                HexByte(cancelled_) + " from before it",
                            false});
          running_ = cancelled_;
        }
        if (!running_)
          return Stop(pos_, "data byte " + HexByte(status) +
                                " with no running status in effect, where an event's status "
                                "belongs");
        if (!ChannelData(eventAt)) return;
      } else {
        return Stop(pos_, "status byte " + HexByte(status) + " begins no event of a MIDI file");
      }
    }
  }

 private:
  // A variable-length quantity at pos_; false (the track given up) when it
  // runs past the track or over four bytes.
  bool Quantity(uint32_t& value, size_t eventAt, const char* what) {
    value = 0;
    for (int i = 0; i < kLongestQuantity; ++i) {
      if (pos_ >= end_) {
        Stop(eventAt, std::string("an event cut off by the track's end (in its ") + what + ")");
        return false;
      }
      const uint8_t byte = file_[pos_++];
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    Stop(eventAt, std::string("a ") + what + " longer than four bytes");
    return false;
  }

  bool ChannelData(size_t eventAt) {
    for (size_t i = ChannelDataBytes(running_); i > 0; --i) {
      if (pos_ >= end_) {
        Stop(eventAt, "a channel event cut off by the track's end");
        return false;
      }
      if (file_[pos_] & 0x80) {
        Stop(pos_, "status byte " + HexByte(file_[pos_]) + " inside a channel event's data");
        return false;
      }
      ++pos_;
    }
    return true;
  }

  // Exclusive and meta events end running status.
  void Cancel() {
    if (running_) cancelled_ = running_;
    running_ = 0;
  }

  void Stop(size_t at, const std::string& why) {
    notes_.push_back({at, "track " + std::to_string(track_) + ": " + why +
                              "; the rest of the track is passed over"});
  }

  const uint8_t* file_;
  size_t pos_, end_;
  int track_;
  std::vector<Event>& events_;
  std::vector<SyxNote>& notes_;
  uint64_t tick_ = 0;
  size_t order_ = 0;
  uint8_t running_ = 0, cancelled_ = 0;
};

}  // namespace

size_t SmfExclusiveStream::FileOffset(size_t streamOffset, size_t fileSize) const {
  if (streamOffset == kWholeFile) return kWholeFile;
  return streamOffset < fileOffset.size() ? fileOffset[streamOffset] : fileSize;
}

bool IsStandardMidiFile(const uint8_t* bytes, size_t size) {
  return size >= 4 && ChunkIs(bytes, "MThd");
}

bool ReadSmfExclusive(const uint8_t* bytes, size_t size, SmfExclusiveStream& out,
                      std::vector<SyxNote>& notes, std::string& error) {
  out = SmfExclusiveStream{};
  if (!IsStandardMidiFile(bytes, size)) return error = "not a Standard MIDI File (no MThd)", false;
  if (size < kChunkHeader + kHeaderLength) return error = "its header chunk is cut off", false;
  const uint32_t headerLength = Be32(bytes + 4);
  if (headerLength < kHeaderLength || headerLength > size - kChunkHeader)
    return error = "its header chunk's length " + std::to_string(headerLength) +
                   (headerLength < kHeaderLength ? " is too short for a header"
                                                 : " runs past the file's end"),
           false;
  const uint8_t* h = bytes + kChunkHeader;
  out.format = h[0] << 8 | h[1];
  const int declared = h[2] << 8 | h[3];
  if (out.format > 1)
    return error = "a MIDI file of format " + std::to_string(out.format) +
                   " (format 0 and 1 are read: one song in one or more tracks)",
           false;

  std::vector<Event> events;
  size_t at = kChunkHeader + headerLength;
  while (at < size) {
    if (size - at < kChunkHeader) {
      notes.push_back({at, std::to_string(size - at) +
                               " bytes at the file's end, too few for a chunk; passed over"});
      break;
    }
    const uint32_t length = Be32(bytes + at + 4);
    const size_t body = at + kChunkHeader;
    size_t end = body + length;
    const bool cut = length > size - body;
    if (cut) {
      end = size;
      notes.push_back({at, "chunk " + ChunkName(bytes + at) + " of " + std::to_string(length) +
                               " bytes runs past the file's end (" + std::to_string(size - body) +
                               " there); read as far as it goes"});
    }
    if (ChunkIs(bytes + at, "MTrk")) {
      TrackReader(bytes, body, end, ++out.tracks, events, notes).Read();
    }  // chunks of other kinds are passed over, as the file format says
    at = end;
  }
  if (out.tracks != declared)
    notes.push_back({kChunkHeader,
                     "the header names " + std::to_string(declared) + " track(s); the file holds " +
                         std::to_string(out.tracks),
                     out.tracks < declared});

  // The tracks' events in time order; at the same time, the earlier track first.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  });
  for (const Event& e : events) {
    if (!e.escape) {
      out.bytes.push_back(kExclusiveStart);
      out.fileOffset.push_back(e.statusAt);
    }
    for (size_t i = 0; i < e.count; ++i) {
      out.bytes.push_back(bytes[e.dataAt + i]);
      out.fileOffset.push_back(e.dataAt + i);
    }
  }
  out.events = events.size();
  return true;
}

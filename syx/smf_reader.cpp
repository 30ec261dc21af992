// Reading the chunks and events of a Standard MIDI File.
#include "syx/smf_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

// An exclusive event as its track gives it. Trivial, so that room for as
// many as the file can hold is never touched but where events are written.
using Event = SmfExclusiveStream::Piece;

class TrackReader {
 public:
  TrackReader(const uint8_t* file, size_t begin, size_t end, int track, Event* events,
              size_t& eventCount, std::vector<SyxNote>& notes)
      : file_(file),
        begin_(begin),
        pos_(begin),
        end_(end),
        track_(track),
        events_(events),
        eventCount_(eventCount),
        notes_(notes) {}

  // Adds the track's exclusive events.
  void Read() {
    while (pos_ < end_ && Fast() && OneEvent()) {
    }
  }

 private:
  // The events of the common kinds, well formed, read with the reader's
  // state in locals; returns at the first event that needs more care (its
  // pos_ there), false when the track ended.
  bool Fast() {
    const uint8_t* const f = file_;
    const size_t end = end_;
    size_t p = pos_;
    uint64_t tick = tick_;
    uint8_t running = running_, cancelled = cancelled_;
    Event* const events = events_;
    size_t count = eventCount_;
    bool more = true;
    while (p < end && !resumed_) {
      const size_t eventAt = p;
      // The delta time.
      uint32_t delta = 0;
      size_t q = p;
      for (int i = 0;; ++i, ++q) {
        if (q >= end || i == kLongestQuantity) goto careful;
        delta = delta << 7 | (f[q] & 0x7F);
        if (!(f[q] & 0x80)) break;
      }
      ++q;
      if (q >= end) goto careful;
      {
        const uint8_t status = f[q];
        if (status < 0xF0) {
          size_t d = q;
          if (status & 0x80) {
            running = status;
            ++d;
          } else if (!running) {
            goto careful;
          }
          const size_t n = ChannelDataBytes(running);
          if (end - d < n || (f[d] & 0x80) || (n == 2 && (f[d + 1] & 0x80))) goto careful;
          p = d + n;
        } else if (status == kMeta || status == kExclusiveStart || status == kExclusiveEscape) {
          size_t l = q + 1 + (status == kMeta);
          if (l > end || (status == kMeta && f[q + 1] & 0x80)) goto careful;
          uint32_t length = 0;
          for (int i = 0;; ++i, ++l) {
            if (l >= end || i == kLongestQuantity) goto careful;
            length = length << 7 | (f[l] & 0x7F);
            if (!(f[l] & 0x80)) break;
          }
          ++l;
          if (length > end - l) goto careful;
          if (status != kMeta)
            events[count++] = {tick + delta, static_cast<uint32_t>(q), static_cast<uint32_t>(l),
                               length, status == kExclusiveEscape};
          if (running) cancelled = running;
          running = 0;
          p = l + length;
          if (status == kMeta && f[q + 1] == kEndOfTrack) {
            more = false;  // what follows in the chunk is no event
            tick += delta;
            break;
          }
        } else {
          goto careful;
        }
      }
      tick += delta;
      continue;
    careful:
      p = eventAt;
      break;
    }
    pos_ = p;
    tick_ = tick;
    running_ = running;
    cancelled_ = cancelled;
    eventCount_ = count;
    return more;
  }

  // One event read with every check, at pos_; false when the track ends.
  bool OneEvent() {
    if (pos_ >= end_) return false;
    const size_t eventAt = pos_;
    if (resumed_) {
      resumed_ = false;  // at a status byte found after a fault
    } else {
      uint32_t delta = 0;
      if (!Quantity(delta, eventAt, "delta time")) return resumed_;
      tick_ += delta;
    }
    if (pos_ >= end_) return Stop(eventAt, "an event cut off by the track's end"), false;
    const uint8_t status = file_[pos_];
    if (status < 0x80 && running_) return ChannelData(eventAt) || resumed_;
    if (!AnEvent(eventAt, status)) return resumed_;
    return !ended_;
  }

 private:
  // The event whose status byte stands at pos_; false when a fault ended
  // the track or reading goes on elsewhere (resumed_).
  bool AnEvent(size_t eventAt, uint8_t status) {
    if (status == kMeta) {
      const size_t metaAt = pos_++;
      if (pos_ >= end_) return Stop(metaAt, "a meta event cut off by the track's end"), false;
      const uint8_t type = file_[pos_++];
      uint32_t length = 0;
      if (!Quantity(length, metaAt, "meta event's length")) return false;
      if (length > end_ - pos_)
        return Fault(metaAt, eventAt, pos_, false,
                     "meta event " + HexByte(type) + " of " + std::to_string(length) +
                         " bytes runs past the track's end (" + std::to_string(end_ - pos_) +
                         " there)");
      pos_ += length;
      Cancel();
      ended_ = type == kEndOfTrack;  // what follows in the chunk is no event
      return true;
    }
    if (status == kExclusiveStart || status == kExclusiveEscape) {
      const size_t statusAt = pos_++;
      uint32_t length = 0;
      if (!Quantity(length, statusAt, "exclusive event's length")) return false;
      if (length > end_ - pos_)
        return Fault(statusAt, eventAt, pos_, false,
                     "exclusive event " + HexByte(status) + " of " + std::to_string(length) +
                         " bytes runs past the track's end (" + std::to_string(end_ - pos_) +
                         " there)");
      const bool escape = status == kExclusiveEscape;
      events_[eventCount_++] = {tick_, static_cast<uint32_t>(statusAt), static_cast<uint32_t>(pos_),
                                length, escape};
      pos_ += length;
      Cancel();
      return true;
    }
    if (status >= 0x80 && status < 0xF0) {
      running_ = status;
      ++pos_;
      return ChannelData(eventAt);
    }
    if (status < 0x80) {
      if (cancelled_) {
        // Some writers keep running status across exclusive and meta events,
        // which the file format cancels; the status before them is meant.
        notes_.push_back({pos_,
                          "a data byte after an exclusive or meta event, read with the running "
                          "status " +
                              HexByte(cancelled_) + " from before it",
                          false});
        running_ = cancelled_;
        return ChannelData(eventAt);
      }
      return Fault(pos_, eventAt, pos_ + 1, false,
                   "data byte " + HexByte(status) +
                       " with no running status in effect, where an event's status belongs");
    }
    return Fault(pos_, eventAt, pos_ + 1, false,
                 "status byte " + HexByte(status) + " begins no event of a MIDI file");
  }

  // A variable-length quantity at pos_; false when it runs past the track
  // or over four bytes (the track given up, or resumed_).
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
    return Fault(eventAt, eventAt, pos_, false,
                 std::string("a ") + what + " longer than four bytes");
  }

  bool ChannelData(size_t eventAt) {
    const size_t n = ChannelDataBytes(running_);
    if (end_ - pos_ >= n && !(file_[pos_] & 0x80) && (n == 1 || !(file_[pos_ + 1] & 0x80))) {
      pos_ += n;
      return true;
    }
    for (size_t i = n; i > 0; --i, ++pos_) {
      if (pos_ >= end_) return Stop(eventAt, "a channel event cut off by the track's end"), false;
      if (file_[pos_] & 0x80)
        return Fault(pos_, eventAt, pos_, true,
                     "status byte " + HexByte(file_[pos_]) + " inside a channel event's data");
    }
    return true;
  }

  // Exclusive and meta events end running status.
  void Cancel() {
    if (running_) cancelled_ = running_;
    running_ = 0;
  }

  // A fault at `at` in the event that begins at `eventAt`: reading goes on
  // at the next event that can only be one, from `from` on (`here`: a status
  // byte at `from` itself is one, in the place of data). Returns false; when
  // an event was found, resumed_ is set and pos_ stands at it.
  bool Fault(size_t at, size_t eventAt, size_t from, bool here, const std::string& why) {
    for (size_t i = std::max(from, begin_ + 1); i < end_; ++i) {
      if (file_[i] < 0x80 || !((i == from && here) || file_[i - 1] < 0x80) || !ReadsWhole(i))
        continue;
      notes_.push_back({at, "track " + std::to_string(track_) + ": " + why + "; " +
                                std::to_string(i - eventAt) +
                                " bytes passed over, read on from the next event (status byte " +
                                HexByte(file_[i]) + ")"});
      pos_ = i;
      resumed_ = true;
      running_ = 0;
      return false;
    }
    Stop(at, why);
    return false;
  }

  // Whether the event whose status byte is at `i` reads whole in the track.
  bool ReadsWhole(size_t i) const {
    const uint8_t status = file_[i];
    size_t p = i + 1;
    if (status < 0xF0) {
      for (size_t n = ChannelDataBytes(status); n > 0; --n, ++p)
        if (p >= end_ || file_[p] & 0x80) return false;
      return true;
    }
    if (status == kMeta) {
      if (p >= end_ || file_[p] & 0x80) return false;
      ++p;
    } else if (status != kExclusiveStart && status != kExclusiveEscape) {
      return false;
    }
    uint32_t length = 0;
    for (int k = 0;; ++k, ++p) {
      if (k == kLongestQuantity || p >= end_) return false;
      length = length << 7 | (file_[p] & 0x7F);
      if (!(file_[p] & 0x80)) break;
    }
    return length <= end_ - (p + 1);
  }

  void Stop(size_t at, const std::string& why) {
    notes_.push_back({at, "track " + std::to_string(track_) + ": " + why +
                              "; the rest of the track is passed over"});
  }

  const uint8_t* file_;
  size_t begin_, pos_, end_;
  int track_;
  Event* events_;
  size_t& eventCount_;
  std::vector<SyxNote>& notes_;
  uint64_t tick_ = 0;
  uint8_t running_ = 0, cancelled_ = 0;
  bool resumed_ = false, ended_ = false;
};

}  // namespace

size_t SmfExclusiveStream::FileOffset(size_t streamOffset, size_t fileSize) const {
  if (streamOffset == kWholeFile) return kWholeFile;
  if (streamOffset >= size) return fileSize;
  // The last piece that begins at or before the offset.
  size_t low = 0, high = pieceCount;
  while (high - low > 1) {
    const size_t mid = low + (high - low) / 2;
    (PieceAt(mid).stream <= streamOffset ? low : high) = mid;
  }
  const Piece& p = PieceAt(low);
  if (!p.escape && streamOffset == p.stream) return p.statusAt;
  return p.dataAt + (streamOffset - p.stream - !p.escape);
}

size_t SmfExclusiveStream::Walker::operator()(size_t streamOffset) {
  if (streamOffset == kWholeFile) return kWholeFile;
  if (streamOffset >= s_.size) return fileSize_;
  while (piece_ + 1 < s_.PieceCount() && s_.PieceAt(piece_ + 1).stream <= streamOffset) ++piece_;
  const Piece& p = s_.PieceAt(piece_);
  if (streamOffset < p.stream) return s_.FileOffset(streamOffset, fileSize_);  // out of order
  if (!p.escape && streamOffset == p.stream) return p.statusAt;
  return p.dataAt + (streamOffset - p.stream - !p.escape);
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

  if (size > UINT32_MAX) return error = "larger than 4 GiB: no MIDI file to read", false;
  // An exclusive event takes three bytes at the least (delta time, status,
  // length): room for as many as the file can hold, of which only the pages
  // the events fill are ever touched (default-initialised, not cleared: what
  // make_unique_for_overwrite does, which the web build's library lacks).
  std::unique_ptr<Event[]> events(new Event[size / 3 + 1]);
  size_t eventCount = 0;
  std::vector<size_t> trackStart;  // where each track's events begin in `events`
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
      trackStart.push_back(eventCount);
      TrackReader(bytes, body, end, ++out.tracks, events.get(), eventCount, notes).Read();
    }  // chunks of other kinds are passed over, as the file format says
    at = end;
  }
  if (out.tracks != declared)
    notes.push_back({kChunkHeader,
                     "the header names " + std::to_string(declared) + " track(s); the file holds " +
                         std::to_string(out.tracks),
                     out.tracks < declared});

  // The tracks' events in time order; at the same time, the earlier track
  // first. Each track's are in order already: the tracks that have any are
  // merged, taking the earliest of their next events each time. Each event's
  // time becomes its place in the stream.
  trackStart.push_back(eventCount);
  struct Run {
    size_t next, end;
  };
  std::vector<Run> runs;
  for (size_t t = 0; t + 1 < trackStart.size(); ++t)
    if (trackStart[t] < trackStart[t + 1]) runs.push_back({trackStart[t], trackStart[t + 1]});
  size_t stream = 0;
  if (runs.size() > 1) {
    if (eventCount > UINT32_MAX) return error = "more exclusive events than can be ordered", false;
    out.streamOrder.reset(new uint32_t[eventCount]);
  }
  for (size_t i = 0; i < eventCount; ++i) {
    size_t e = i;  // the events of one track (as in most files) are in order where they lie
    if (out.streamOrder) {
      size_t earliest = 0;
      for (size_t r = 1; r < runs.size(); ++r)
        if (events[runs[r].next].stream < events[runs[earliest].next].stream) earliest = r;
      Run& run = runs[earliest];
      e = run.next;
      out.streamOrder[i] = static_cast<uint32_t>(e);
      if (++run.next == run.end) runs.erase(runs.begin() + static_cast<ptrdiff_t>(earliest));
    }
    events[e].stream = stream;
    stream += events[e].count + !events[e].escape;
  }
  out.trackEvents = std::move(events);
  out.pieceCount = eventCount;
  out.size = stream;
  out.events = eventCount;
  return true;
}

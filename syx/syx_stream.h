// A .syx file read as the MT-32's MIDI receiver reads a stream: cut into
// exclusive messages from F0 to F7, each data set (DT1) meant for an MT-32
// handed on, everything else reported with the byte offset where it begins.
//
// As on a MIDI cable, real-time bytes (F8h..FFh) may stand inside a message
// and do not belong to it, and any other status byte ends a message that has
// not reached its F7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "syx/byte_runs.h"

// What a stretch of the file was, when it was not a data set for the module.
enum class SyxFault : uint8_t {
  StrayBytes,    // bytes outside any exclusive message (channel messages, noise)
  Truncated,     // an exclusive message ended by another status byte or the file's end
  OtherMaker,    // a maker ID other than Roland's (41h)
  OtherModel,    // Roland's, for a model other than the MT-32 (16h)
  Request,       // an RQ1 (11h): it asks for data and carries none
  OtherCommand,  // a Roland command that is not a data set (12h)
  TooShort,      // too short to hold an address, a data byte and a checksum
  Checksum,      // the checksum does not fit the address and data
};

struct SyxProblem {
  size_t offset = 0;  // where the stretch begins in the file
  SyxFault fault = SyxFault::StrayBytes;
  size_t length = 0;     // bytes of the stretch in the file
  uint8_t found = 0;     // the maker, model or command byte, or the checksum, that was there
  uint8_t expected = 0;  // the checksum the message needed
};

// One data set for the module, its checksum right.
struct SyxDataSet {
  size_t offset = 0;  // of its F0 in the file
  size_t length = 0;  // bytes from its F0 to its F7
  uint8_t deviceId = 0;
  uint8_t address[3] = {};        // the module's address of the first data byte, high byte first
  const uint8_t* data = nullptr;  // the data bytes (valid during the call)
  size_t count = 0;
};

class SyxSink {
 public:
  virtual ~SyxSink() = default;
  virtual void DataSet(const SyxDataSet& message) = 0;
  virtual void Problem(const SyxProblem& problem) = 0;
};

// Reads the whole stream in order. The stretches of the data sets and
// problems follow each other without a gap: every byte of the stream is in
// exactly one.
void ScanSyx(const uint8_t* bytes, size_t size, SyxSink& sink);

// The same for a sink whose calls the compiler can see (a final class), as
// the importer's: the scan is made for it, with no call through a table.
template <class Sink>
void ScanSyxInto(const uint8_t* bytes, size_t size, Sink& sink);

// The scan of a stream that comes in pieces (the exclusive events of a MIDI
// file): each piece read as the part of the whole stream it is, offsets
// counted in the whole stream.
template <class Sink>
class SyxScanner {
 public:
  explicit SyxScanner(Sink& sink) : sink_(sink) {}

  // The next bytes of the stream, the first at stream offset `base`.
  void Feed(const uint8_t* bytes, size_t size, size_t base);
  // Whether no message is begun: a whole message may be handed on as it
  // stands.
  bool Idle() const { return !inMessage_; }
  // A whole message, from its F0 to its F7 with no status byte between, at
  // stream offset `offset`, when Idle(): what Feed would make of its bytes.
  // m[0] stands for the F0 and is not read, so that a MIDI file's event is
  // handed on where it lies, its data after its length.
  void Whole(const uint8_t* m, size_t n, size_t offset);
  // The stream ends at `size`.
  void End(size_t size);

 private:
  Sink& sink_;
  std::vector<uint8_t> message_;  // a message interrupted by real-time bytes or cut in pieces
  bool inMessage_ = false;
  size_t start_ = 0;  // of the message being gathered
  size_t strayStart_ = 0, strayCount_ = 0;
};

// ---- The scan ------------------------------------------------------------------

namespace syxscan {

inline constexpr uint8_t kExclusiveStart = 0xF0, kExclusiveEnd = 0xF7, kFirstRealTime = 0xF8;

// F0 41 dev 16 12 A M L, at least one data byte, the checksum, F7.
inline constexpr size_t kDataSetHeader = 8;
inline constexpr size_t kShortestDataSet = kDataSetHeader + 3;
inline constexpr uint8_t kRoland = 0x41, kMt32 = 0x16, kDataSet = 0x12;

// What a message that is no data set for the MT-32 with its checksum right
// is, in `problem` (its fault, the byte found, the checksum expected).
void ClassifyOther(const uint8_t* m, size_t n, SyxProblem& problem);

// The checks of a data set for the MT-32, and its fields: true when it is
// one with its checksum right.
inline bool TakeDataSet(const uint8_t* m, size_t n, SyxDataSet& set) {
  if (n >= kShortestDataSet && m[1] == kRoland && m[3] == kMt32 && m[4] == kDataSet) {
    const size_t sumAt = n - 2;
    const unsigned total = SumOfBytes(m + 5, sumAt - 5);  // the address and data
    if (m[sumAt] == ((128 - total % 128) % 128)) {
      set.deviceId = m[2];
      set.address[0] = m[5];
      set.address[1] = m[6];
      set.address[2] = m[7];
      set.data = m + kDataSetHeader;
      set.count = sumAt - kDataSetHeader;
      return true;
    }
  }
  return false;
}

}  // namespace syxscan

namespace syxscan {

// One whole message, F0 to F7, at stream offset `start`; `length` is its
// stretch of the file.
template <class Sink>
[[gnu::always_inline]] inline void Sort(Sink& sink, const uint8_t* m, size_t n, size_t start,
                                        size_t length) {
  SyxDataSet set;
  if (TakeDataSet(m, n, set)) {
    set.offset = start;
    set.length = length;
    sink.DataSet(set);
  } else {
    SyxProblem problem;
    ClassifyOther(m, n, problem);
    problem.offset = start;
    problem.length = length;
    sink.Problem(problem);
  }
}

}  // namespace syxscan

template <class Sink>
void SyxScanner<Sink>::Feed(const uint8_t* bytes, size_t size, size_t base) {
  using namespace syxscan;
  // The state in locals, which the compiler keeps in registers.
  bool inMessage = inMessage_;
  size_t start = start_, strayStart = strayStart_, strayCount = strayCount_;
  auto endStray = [&] {
    if (strayCount) sink_.Problem({strayStart, SyxFault::StrayBytes, strayCount});
    strayCount = 0;
  };

  for (size_t at = 0; at < size; ++at) {
    if (!inMessage && bytes[at] == kExclusiveStart) {
      // Most messages have nothing inside them but their data bytes: such a
      // message is sorted where it lies in the file.
      endStray();
      const size_t end = NextStatus(bytes, at + 1, size);
      if (end < size && bytes[end] == kExclusiveEnd) {
        Sort(sink_, bytes + at, end + 1 - at, base + at, end + 1 - at);
        at = end;
        continue;
      }
    }
    if (inMessage) {
      // A message with real-time bytes in it is gathered, without them.
      const size_t run = NextStatus(bytes, at, size);
      message_.insert(message_.end(), bytes + at, bytes + run);
      if (run == size) break;
      at = run;
    }
    const uint8_t byte = bytes[at];
    if (inMessage) {
      if (byte >= kFirstRealTime) continue;  // a clock or sensing byte between two of the message's
      if (byte == kExclusiveEnd) {
        message_.push_back(byte);
        Sort(sink_, message_.data(), message_.size(), start, base + at + 1 - start);
        inMessage = false;
        continue;
      }
      // Cut off: the byte begins something new, below.
      sink_.Problem({start, SyxFault::Truncated, base + at - start});
      inMessage = false;
    }
    if (byte == kExclusiveStart) {
      endStray();
      inMessage = true;
      start = base + at;
      message_.assign(1, byte);
    } else {
      if (!strayCount) strayStart = base + at;
      ++strayCount;
    }
  }
  inMessage_ = inMessage;
  start_ = start;
  strayStart_ = strayStart;
  strayCount_ = strayCount;
}

template <class Sink>
void SyxScanner<Sink>::Whole(const uint8_t* m, size_t n, size_t offset) {
  if (strayCount_) sink_.Problem({strayStart_, SyxFault::StrayBytes, strayCount_});
  strayCount_ = 0;
  syxscan::Sort(sink_, m, n, offset, n);
}

template <class Sink>
void SyxScanner<Sink>::End(size_t size) {
  if (inMessage_) sink_.Problem({start_, SyxFault::Truncated, size - start_});
  inMessage_ = false;
  if (strayCount_) sink_.Problem({strayStart_, SyxFault::StrayBytes, strayCount_});
  strayCount_ = 0;
}

template <class Sink>
void ScanSyxInto(const uint8_t* bytes, size_t size, Sink& sink) {
  SyxScanner<Sink> scanner(sink);
  scanner.Feed(bytes, size, 0);
  scanner.End(size);
}

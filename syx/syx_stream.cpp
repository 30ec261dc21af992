// Cutting a .syx stream into exclusive messages and sorting them.
#include "syx/syx_stream.h"

#include <span>

#include "midi/exclusive.h"

namespace {

constexpr uint8_t kExclusiveStart = 0xF0, kExclusiveEnd = 0xF7, kFirstRealTime = 0xF8;

// F0 41 dev 16 12 A M L, at least one data byte, the checksum, F7.
constexpr size_t kDataSetHeader = 8;
constexpr size_t kShortestDataSet = kDataSetHeader + 3;

bool IsStatus(uint8_t byte) {
  return byte & 0x80;
}

// Sorts one whole message, F0 to F7, real-time bytes taken out; `length` is
// its stretch of the file.
void Sort(std::span<const uint8_t> m, size_t offset, size_t length, SyxSink& sink) {
  SyxProblem problem{offset, SyxFault::TooShort, length};
  auto report = [&](SyxFault fault, uint8_t found) {
    problem.fault = fault;
    problem.found = found;
    sink.Problem(problem);
  };
  if (m.size() < 3) return report(SyxFault::TooShort, 0);
  if (m[1] != kRolandId) return report(SyxFault::OtherMaker, m[1]);
  if (m.size() < 6) return report(SyxFault::TooShort, 0);
  if (m[3] != kMt32ModelId) return report(SyxFault::OtherModel, m[3]);
  if (m[4] == kRq1Command) return report(SyxFault::Request, m[4]);
  if (m[4] != kDt1Command) return report(SyxFault::OtherCommand, m[4]);
  if (m.size() < kShortestDataSet) return report(SyxFault::TooShort, 0);

  const size_t sumAt = m.size() - 2;
  unsigned total = 0;
  for (size_t i = 5; i < sumAt; ++i) total += m[i];
  const uint8_t expected = RolandChecksumOf(total);
  if (m[sumAt] != expected) {
    problem.expected = expected;
    return report(SyxFault::Checksum, m[sumAt]);
  }
  SyxDataSet set;
  set.offset = offset;
  set.length = length;
  set.deviceId = m[2];
  set.address[0] = m[5];
  set.address[1] = m[6];
  set.address[2] = m[7];
  set.data = m.data() + kDataSetHeader;
  set.count = sumAt - kDataSetHeader;
  sink.DataSet(set);
}

}  // namespace

void ScanSyx(const uint8_t* bytes, size_t size, SyxSink& sink) {
  std::vector<uint8_t> message;
  message.reserve(512);
  bool inMessage = false;
  size_t start = 0;  // of the message being gathered
  size_t strayStart = 0, strayCount = 0;

  auto endStray = [&] {
    if (strayCount) sink.Problem({strayStart, SyxFault::StrayBytes, strayCount});
    strayCount = 0;
  };
  auto stray = [&](size_t at) {
    if (!strayCount) strayStart = at;
    ++strayCount;
  };
  auto cutOff = [&](size_t at) {
    sink.Problem({start, SyxFault::Truncated, at - start});
    inMessage = false;
  };

  for (size_t at = 0; at < size; ++at) {
    if (inMessage) {
      size_t run = at;
      while (run < size && !IsStatus(bytes[run])) ++run;
      // A message without real-time bytes in it is sorted where it lies in
      // the file; one with them is gathered first.
      const bool whole = message.empty() && run < size && bytes[run] == kExclusiveEnd;
      if (whole) {
        Sort(std::span<const uint8_t>(bytes + start, run + 1 - start), start, run + 1 - start, sink);
        inMessage = false;
        at = run;
        continue;
      }
      if (message.empty()) message.assign(bytes + start, bytes + at);
      message.insert(message.end(), bytes + at, bytes + run);
      if (run == size) break;
      at = run;
    }
    const uint8_t byte = bytes[at];
    if (inMessage) {
      if (byte >= kFirstRealTime) continue;  // a clock or sensing byte between two of the message's
      if (byte == kExclusiveEnd) {
        message.push_back(byte);
        Sort(message, start, at + 1 - start, sink);
        inMessage = false;
        continue;
      }
      cutOff(at);  // the byte begins something new, below
    }
    if (byte == kExclusiveStart) {
      endStray();
      inMessage = true;
      start = at;
      message.clear();  // gathered only when real-time bytes interrupt it
    } else {
      stray(at);
    }
  }
  if (inMessage) cutOff(size);
  endStray();
}

// Cutting a .syx stream into exclusive messages and sorting them.
#include "syx/syx_stream.h"

#include "midi/exclusive.h"

namespace syxscan {

void ClassifyOther(const uint8_t* m, size_t n, SyxProblem& problem) {
  static_assert(kRoland == kRolandId && kMt32 == kMt32ModelId && kDataSet == kDt1Command);
  auto fault = [&](SyxFault f, uint8_t found) {
    problem.fault = f;
    problem.found = found;
  };
  if (n < 3) return fault(SyxFault::TooShort, 0);
  // The maker is judged before the next length check, so a short message of another maker is
  // OtherMaker, not TooShort.
  if (m[1] != kRolandId) return fault(SyxFault::OtherMaker, m[1]);
  if (n < 6) return fault(SyxFault::TooShort, 0);
  if (m[3] != kMt32ModelId) return fault(SyxFault::OtherModel, m[3]);
  if (m[4] == kRq1Command) return fault(SyxFault::Request, m[4]);
  if (m[4] != kDt1Command) return fault(SyxFault::OtherCommand, m[4]);
  if (n < kShortestDataSet) return fault(SyxFault::TooShort, 0);
  // At the shortest length, 11, sumAt is 9 and the sum covers m[5] to m[8]: three address bytes
  // and one data byte.
  const size_t sumAt = n - 2;
  problem.expected = RolandChecksumOf(SumOfBytes(m + 5, sumAt - 5));
  // Sort comes here only after TakeDataSet refused the message, so with all else fitting the
  // checksum is wrong without comparing again.
  fault(SyxFault::Checksum, m[sumAt]);
}

}  // namespace syxscan

// Instantiates the scan for the abstract sink, so each result is a virtual call.
void ScanSyx(const uint8_t* bytes, size_t size, SyxSink& sink) {
  ScanSyxInto(bytes, size, sink);
}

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

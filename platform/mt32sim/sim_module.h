// The simulated MT-32: the module's memory as the program reaches it through
// Roland's exclusive messages, without any sound.
//
// It holds the areas the program addresses: 03 the patch temporary area (nine
// part records of 16 bytes, then the rhythm setup of 64 keys of 4 bytes at
// 03 01 10), 04 the timbre temporary area (8 parts x 246 bytes), 05 the patch
// memory (128 x 8 bytes), 08 the timbre memory (64 timbres of 246 bytes, 256
// address steps apart: the last 10 steps of each hold nothing), 10 the system
// area (23 bytes). A data set (DT1) with a good checksum is stored, one with a
// bad one ignored, as the module does; any write to 7F resets the module. A
// request (RQ1) is answered with one DT1 per 256 data bytes at most; an address
// the module does not have is answered with nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class SimFault {
  None,
  NoReply,   // requests are never answered
  Reject,    // requests are answered with a rejection: F0 41 dev 16 4F F7
  Wrong,     // the reply carries another maker's ID (43h) in place of Roland's
  Truncate,  // the reply stops half-way, before its F7
  Long,      // the reply carries more data than asked for: over 270 bytes
};

// "noreply", "reject", "wrong", "truncate", "long" or "" (none); false for
// another name.
bool ParseSimFault(const std::string& name, SimFault& fault);

class SimModule {
 public:
  static constexpr uint8_t kDefaultDeviceId = 0x10;  // unit 17, as the module leaves the factory
  static constexpr size_t kMaxReplyData = 256;       // data bytes in one reply message
  static constexpr size_t kLongReplyBytes = 300;     // the whole message of a Long fault reply

  explicit SimModule(SimFault fault = SimFault::None, uint8_t deviceId = kDefaultDeviceId);

  // One message has reached the module; returns its answers in sending order.
  std::vector<std::vector<uint8_t>> Receive(const std::vector<uint8_t>& message);

  // The module's memory, byte by byte; false for an address it does not have.
  bool Has(uint8_t area, uint16_t offset) const;
  bool Read(uint8_t area, uint16_t offset, uint8_t& value) const;
  bool Write(uint8_t area, uint16_t offset, uint8_t value);

  // What a reset (a write to 7F) brings back: the memory as it was when the
  // module started, loaded from a state file or all zeros.
  void KeepAsResetState() { resetState_ = memory_; }

  // The state file: one line per 16 bytes of an area, "AA OOOO: " with the
  // area and the 14-bit offset in hex, then the bytes in hex. Load leaves the
  // memory as it was and says why in `error` when a line is bad.
  bool LoadState(const std::string& path, std::string& error);
  bool SaveState(const std::string& path, std::string& error) const;

  uint8_t deviceId() const { return deviceId_; }
  unsigned resets() const { return resets_; }
  unsigned acceptedDataSets() const { return dataSets_; }
  unsigned rejectedDataSets() const { return badDataSets_; }

 private:
  struct Area {
    uint8_t id;
    uint16_t size;  // address steps
    uint16_t step;  // with a hole at the end of each step: 256 for area 08, else 0
    uint16_t used;  // bytes used of each step
    size_t base;    // where its bytes start in memory_
  };
  static const Area* FindArea(uint8_t id);
  static long Index(uint8_t area, uint16_t offset);

  void DataSet(const std::vector<uint8_t>& m);
  std::vector<std::vector<uint8_t>> Request(const std::vector<uint8_t>& m) const;
  std::vector<uint8_t> DataSetMessage(uint8_t area, uint16_t offset,
                                      const std::vector<uint8_t>& data) const;

  SimFault fault_;
  uint8_t deviceId_;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> resetState_;
  unsigned resets_ = 0, dataSets_ = 0, badDataSets_ = 0;
};

// The Roland checksum over `bytes` (address and data): the value that makes
// their sum with it a multiple of 128.
uint8_t RolandChecksum(const uint8_t* bytes, size_t count);

}  // namespace pc

// The exclusive messages the tests expect on the wire, built here from their
// parts with a checksum of their own (so a test never takes the checksum from
// the code it checks); exclusive_test holds these against the module manual's
// examples.
#pragma once

#include <cstdint>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8_t>;

// The Roland checksum closing a message whose bytes from the address on are
// `body`: what brings their total to a multiple of 128.
inline uint8_t Checksum(const Bytes& body) {
  unsigned total = 0;
  for (uint8_t b : body) total += b;
  return static_cast<uint8_t>((128 - total % 128) % 128);
}

// F0 41 dev 16 <command> A M L <data> sum F7, for area:offset.
inline Bytes RolandMessage(uint8_t command, uint8_t area, unsigned offset, const Bytes& data,
                           uint8_t device) {
  Bytes body = {area, static_cast<uint8_t>(offset / 128 % 128), static_cast<uint8_t>(offset % 128)};
  for (uint8_t b : data) body.push_back(b);
  Bytes m = {0xF0, 0x41, device, 0x16, command};
  for (uint8_t b : body) m.push_back(b);
  m.push_back(Checksum(body));
  m.push_back(0xF7);
  return m;
}

// A data set (DT1) of `data` to area:offset.
inline Bytes Dt1Message(uint8_t area, unsigned offset, const Bytes& data, uint8_t device = 0x10) {
  return RolandMessage(0x12, area, offset, data, device);
}

// A request (RQ1) for `size` bytes at area:offset.
inline Bytes Rq1Message(uint8_t area, unsigned offset, unsigned size, uint8_t device = 0x10) {
  const Bytes sizeBytes = {0x00, static_cast<uint8_t>(size / 128 % 128),
                           static_cast<uint8_t>(size % 128)};
  return RolandMessage(0x11, area, offset, sizeBytes, device);
}

}  // namespace miditest

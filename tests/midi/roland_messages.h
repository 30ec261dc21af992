// The exclusive messages the tests expect on the wire, built here from their
// parts with a checksum of their own (so a test never takes the checksum from
// the code it checks); exclusive_test holds these against the module manual's
// examples.
#pragma once

#include <cstdint>
#include <vector>

namespace miditest {

using Bytes = std::vector<uint8_t>;

// Address bytes A M L of area:offset and the checksum closing a message
// whose bytes from A on are `body`.
inline Bytes RolandAddress(uint8_t area, unsigned offset) {
  return {area, static_cast<uint8_t>(offset / 128 % 128), static_cast<uint8_t>(offset % 128)};
}
inline uint8_t Checksum(const Bytes& body) {
  unsigned total = 0;
  for (uint8_t b : body) total += b;
  return static_cast<uint8_t>((128 - total % 128) % 128);
}

// F0 41 dev 16 <command> <body> sum F7.
inline Bytes RolandMessage(uint8_t command, const Bytes& body, uint8_t device) {
  Bytes m = {0xF0, 0x41, device, 0x16, command};
  m.insert(m.end(), body.begin(), body.end());
  m.push_back(Checksum(body));
  m.push_back(0xF7);
  return m;
}

// A data set (DT1) of `data` to area:offset.
inline Bytes Dt1Message(uint8_t area, unsigned offset, const Bytes& data, uint8_t device = 0x10) {
  Bytes body = RolandAddress(area, offset);
  body.insert(body.end(), data.begin(), data.end());
  return RolandMessage(0x12, body, device);
}

// A request (RQ1) for `size` bytes at area:offset.
inline Bytes Rq1Message(uint8_t area, unsigned offset, unsigned size, uint8_t device = 0x10) {
  Bytes body = RolandAddress(area, offset);
  body.insert(body.end(), {0x00, static_cast<uint8_t>(size / 128 % 128), static_cast<uint8_t>(size % 128)});
  return RolandMessage(0x11, body, device);
}

}  // namespace miditest

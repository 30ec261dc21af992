// Runs of bytes of a MIDI stream read eight at a time: where the data bytes
// end, and what they add up to.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace syxscan {

// The first status byte (80h or above) at `from` or after it, `size` when
// there is none. Eight bytes at a time where the stream has them.
inline size_t NextStatus(const uint8_t* bytes, size_t from, size_t size) {
  size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - at >= 8; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      if (const uint64_t status = word & 0x8080808080808080u)
        return at + static_cast<size_t>(std::countr_zero(status) / 8);
    }
  }
  while (at < size && !(bytes[at] & 0x80)) ++at;
  return at;
}

// The sum of n bytes; eight at a time in four 16-bit lanes where there are
// many.
inline unsigned SumOfBytes(const uint8_t* p, size_t n) {
  unsigned sum = 0;
  size_t i = 0;
  if (n >= 16) {
    constexpr uint64_t kEven = 0x00FF00FF00FF00FFu;
    // A lane takes at most 2 x 255 a word, and the four lanes are added in
    // 16 bits: they are emptied every 32 words.
    uint64_t lanes = 0;
    for (; n - i >= 8; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      lanes += (word & kEven) + ((word >> 8) & kEven);
      if ((i & 0xFF) == 0xF8) {
        sum += static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48);
        lanes = 0;
      }
    }
    sum += static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48);
  }
  for (; i < n; ++i) sum += p[i];
  return sum;
}

}  // namespace syxscan

// Direct access to display memory by screen bytes (8 pixels of one row), as
// the adapter's bit planes hold them: plane p's byte carries bit p of each of
// the 8 pixels, the leftmost pixel in bit 7.
#include <array>
#include <bit>
#include <cstring>

#include "platform/bgi.h"
#include "platform/bgi_state.h"

namespace bgi {

static_assert(std::endian::native == std::endian::little,
              "screen bytes load 8 pixels as one little-endian word");

namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;

// kSpread[b]: the 8 pixel bytes whose lowest bits are the bits of b, bit 7
// going to the leftmost (lowest-addressed) pixel.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if (b & (0x80 >> k)) t[b] |= uint64_t{1} << (8 * k);
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// Gathers bit 0 of each of the 8 bytes into one byte, byte 0 into bit 7: the
// multiplier's terms land bit 0 of byte k on bit 63 - k with no carries.
inline uint8_t Gather(uint64_t lowBits) {
  return static_cast<uint8_t>((lowBits * 0x8040201008040201ull) >> 56);
}

// The pixels of byte columns [column, column + columns) of row y, or null
// when the request leaves the screen.
uint8_t* Span(int y, int column, int columns) {
  pc::Display& d = pc::TheDisplay();
  if (y < 0 || y >= d.height || column < 0 || columns < 0 || (column + columns) * 8 > d.width)
    return nullptr;
  return d.Row(y) + column * 8;
}

}  // namespace

int BitsPerPixel() { return graph.bitsPerPixel; }

void ReadScreenBytes(int y, int column, int columns, uint8_t* out) {
  const uint8_t* p = Span(y, column, columns);
  if (p == nullptr) return;
  const int planes = graph.bitsPerPixel;
  for (int i = 0; i < columns; ++i, p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    for (int plane = 0; plane < planes; ++plane) *out++ = Gather((v >> plane) & kLowBits);
  }
}

void WriteScreenBytes(int y, int column, int columns, const uint8_t* in) {
  uint8_t* p = Span(y, column, columns);
  if (p == nullptr) return;
  const int planes = graph.bitsPerPixel;
  for (int i = 0; i < columns; ++i, p += 8) {
    uint64_t v = 0;
    for (int plane = 0; plane < planes; ++plane) v |= kSpread[*in++] << plane;
    std::memcpy(p, &v, 8);
  }
  pc::TheDisplay().Touch();
}

void InvertScreenBytes(int y, int column, int columns) {
  uint8_t* p = Span(y, column, columns);
  if (p == nullptr) return;
  const uint64_t mask = kLowBits * static_cast<uint8_t>(graph.maxColor);
  for (int i = 0; i < columns; ++i, p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    v ^= mask;
    std::memcpy(p, &v, 8);
  }
  pc::TheDisplay().Touch();
}

}  // namespace bgi

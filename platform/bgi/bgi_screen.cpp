// Direct access to display memory by screen bytes (8 pixels of one row). A
// saved copy packs the pixels of a screen byte side by side, BitsPerPixel()
// bits each, the leftmost pixel in the highest bits of the first byte: one
// byte on the two-colour adapters, two on EGA64, four with sixteen colours,
// as many bytes as the adapter has bit planes. Putting a page back is the
// page cache's one copy, so unpacking is done 16 bytes at a time where the
// processor can.
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bgi/bgi.h"
#include "platform/bgi/bgi_state.h"

namespace bgi {

static_assert(std::endian::native == std::endian::little,
              "screen bytes load 8 pixels as one little-endian word");

namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;

// The pixel bytes of one packed byte at `bits` bits a pixel (8 / bits of
// them, the leftmost pixel from the highest bits), as a little-endian word.
template <int bits>
constexpr auto MakeUnpack() {
  std::array<uint64_t, 256> t{};
  constexpr int pixels = 8 / bits;
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < pixels; ++k) {
      const uint64_t pixel = (b >> (8 - bits * (k + 1))) & ((1 << bits) - 1);
      t[b] |= pixel << (8 * k);
    }
  return t;
}
constexpr auto kUnpack1 = MakeUnpack<1>();  // 8 pixels
constexpr auto kUnpack2 = MakeUnpack<2>();  // 4 pixels
constexpr auto kUnpack4 = MakeUnpack<4>();  // 2 pixels

#if defined(__SSE2__)
// Each byte with its bits in the other order (for the SSE2 gather below).
constexpr std::array<uint8_t, 256> MakeReversed() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if (b & (1 << k)) t[b] = static_cast<uint8_t>(t[b] | (0x80 >> k));
  return t;
}
constexpr auto kReversed = MakeReversed();
#endif

// Bit 0 of each of the 8 bytes gathered into one byte, byte 0 into bit 7: the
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

void Pack(const uint8_t* p, int pixels, int bits, uint8_t* out) {
#if defined(__SSE2__)
  if (bits == 4) {
    // Two pixels a byte: a 16-bit lane holds a pair, the left one low.
    const __m128i left = _mm_set1_epi16(0x000F), right = _mm_set1_epi16(0x0F00);
    for (; pixels >= 32; pixels -= 32, p += 32, out += 16) {
      __m128i pairs[2];
      for (int h = 0; h < 2; ++h) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * h));
        pairs[h] = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(w, left), 4),
                                _mm_srli_epi16(_mm_and_si128(w, right), 8));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs[0], pairs[1]));
    }
  }
#endif
  if (bits == 1) {
#if defined(__SSE2__)
    // Bit 0 of 16 pixels moved to bit 7 and gathered: pixel k lands on bit k,
    // then each byte's bits are turned round so that the leftmost is bit 7.
    for (; pixels >= 16; pixels -= 16, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
      *out++ = kReversed[mask & 0xFF];
      *out++ = kReversed[mask >> 8];
    }
#endif
    for (int i = 0; i < pixels; i += 8, p += 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      *out++ = Gather(v & kLowBits);
    }
    return;
  }
  const int perByte = 8 / bits, mask = (1 << bits) - 1;
  for (int i = 0; i < pixels; i += perByte) {
    unsigned b = 0;
    for (int k = 0; k < perByte; ++k) b = (b << bits) | (*p++ & mask);
    *out++ = static_cast<uint8_t>(b);
  }
}

// Two colours: eight pixels a byte, two bytes' pixels stored at once.
void Unpack1(const uint8_t* in, int bytes, uint8_t* p) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= bytes; i += 2, p += 16) {
    const __m128i two = _mm_set_epi64x(static_cast<int64_t>(kUnpack1[in[i + 1]]),
                                       static_cast<int64_t>(kUnpack1[in[i]]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), two);
  }
#endif
  for (; i < bytes; ++i, p += 8) std::memcpy(p, &kUnpack1[in[i]], 8);
}

// Sixteen colours: two pixels a byte.
void Unpack4(const uint8_t* in, int bytes, uint8_t* p) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x0F);
  for (; i + 16 <= bytes; i += 16, p += 32) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i left = _mm_and_si128(_mm_srli_epi16(v, 4), low);
    const __m128i right = _mm_and_si128(v, low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(left, right));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi8(left, right));
  }
#endif
  for (; i < bytes; ++i, p += 2) {
    const uint16_t two = static_cast<uint16_t>(kUnpack4[in[i]]);
    std::memcpy(p, &two, 2);
  }
}

}  // namespace

int BitsPerPixel() {
  return graph.bitsPerPixel;
}

void ReadScreenBytes(int y, int column, int columns, uint8_t* out) {
  const uint8_t* p = Span(y, column, columns);
  if (p == nullptr) return;
  Pack(p, columns * 8, graph.bitsPerPixel, out);
}

void WriteScreenBytes(int y, int column, int columns, const uint8_t* in) {
  uint8_t* p = Span(y, column, columns);
  if (p == nullptr) return;
  switch (graph.bitsPerPixel) {
    case 1:
      Unpack1(in, columns, p);
      break;
    case 2:
      for (int i = 0; i < columns * 2; ++i, p += 4) {
        const uint32_t four = static_cast<uint32_t>(kUnpack2[in[i]]);
        std::memcpy(p, &four, 4);
      }
      break;
    default:
      Unpack4(in, columns * 4, p);
      break;
  }
  pc::TheDisplay().Touch(column * 8, y, (column + columns) * 8 - 1, y);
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
  pc::TheDisplay().Touch(column * 8, y, (column + columns) * 8 - 1, y);
}

}  // namespace bgi

// The PC's display memory and its conversions for the hosts.
#include "platform/bgi/display.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pc {

Display currentDisplay;

namespace {

// Two pixels at a time through a table of all 256 colour pairs (2 KB, built
// per call): one table load and one 8-byte store per pair. A few pixels (the
// rest of a row after 16-pixel steps) are looked up one by one.
void ConvertPairs(const uint8_t* in, size_t count, const std::array<uint32_t, 16>& palette,
                  uint32_t* out) {
  if (count < 64) {
    for (size_t i = 0; i < count; ++i) out[i] = palette[in[i] & 0x0F];
    return;
  }
  uint64_t pairs[256];
  for (int i = 0; i < 256; ++i) pairs[i] = palette[i & 0x0F] | (uint64_t{palette[i >> 4]} << 32);
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const unsigned index = (in[i] & 0x0F) | ((in[i + 1] & 0x0F) << 4);
    std::memcpy(out + i, &pairs[index], 8);
  }
  for (; i < count; ++i) out[i] = palette[in[i] & 0x0F];
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time: each byte of the 16 colour words is one byte
// shuffle (SSSE3's table lookup), the four bytes then interleaved into words.
__attribute__((target("ssse3"))) void ConvertShuffle(const uint8_t* in, size_t count,
                                                     const std::array<uint32_t, 16>& colours,
                                                     uint32_t* out) {
  alignas(16) uint8_t lane[4][16];
  for (int c = 0; c < 16; ++c)
    for (int b = 0; b < 4; ++b) lane[b][c] = static_cast<uint8_t>(colours[c] >> (8 * b));
  __m128i lut[4];
  for (int b = 0; b < 4; ++b) lut[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(lane[b]));
  const __m128i low = _mm_set1_epi8(0x0F);
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low);
    const __m128i b0 = _mm_shuffle_epi8(lut[0], index), b1 = _mm_shuffle_epi8(lut[1], index);
    const __m128i b2 = _mm_shuffle_epi8(lut[2], index), b3 = _mm_shuffle_epi8(lut[3], index);
    const __m128i loLo = _mm_unpacklo_epi8(b0, b1), loHi = _mm_unpackhi_epi8(b0, b1);
    const __m128i hiLo = _mm_unpacklo_epi8(b2, b3), hiHi = _mm_unpackhi_epi8(b2, b3);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(loLo, hiLo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(loLo, hiLo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(loHi, hiHi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(loHi, hiHi));
  }
  ConvertPairs(in + i, count - i, colours, out + i);
}
#endif

}  // namespace

void ConvertPixels(const uint8_t* in, size_t count, const std::array<uint32_t, 16>& colours,
                   uint32_t* out) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) {
    ConvertShuffle(in, count, colours, out);
    return;
  }
#endif
  ConvertPairs(in, count, colours, out);
}

void ConvertToRgb(const Display& display, uint32_t* out) {
  const size_t count =
      std::min(static_cast<size_t>(display.width) * display.height, display.pixels.size());
  ConvertPixels(display.pixels.data(), count, display.palette, out);
}

void Display::Mark(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width - 1);
  y2 = std::min(y2, height - 1);
  if (x1 > x2 || y1 > y2) return;
  if (changes.size() != static_cast<size_t>(height)) {
    allChanged = true;  // the screen's size changed behind the marks' back
    return;
  }
  for (int y = y1; y <= y2; ++y) {
    RowChange& c = changes[y];
    c.first = static_cast<int16_t>(std::min<int>(c.first, x1));
    c.last = static_cast<int16_t>(std::max<int>(c.last, x2));
  }
}

void Display::ForgetChanges() {
  allChanged = false;
  changes.assign(static_cast<size_t>(height), RowChange{});
}

}  // namespace pc

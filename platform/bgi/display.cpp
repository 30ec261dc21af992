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
// per frame): one table load and one 8-byte store per pair.
void ConvertPairs(const uint8_t* in, size_t count, const std::array<uint32_t, 16>& palette,
                  uint32_t* out) {
  uint64_t pairs[256];
  for (int i = 0; i < 256; ++i)
    pairs[i] = palette[i & 0x0F] | (uint64_t{palette[i >> 4]} << 32);
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const unsigned index = (in[i] & 0x0F) | ((in[i + 1] & 0x0F) << 4);
    std::memcpy(out + i, &pairs[index], 8);
  }
  for (; i < count; ++i) out[i] = palette[in[i] & 0x0F];
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time: each colour channel of the 16-entry palette is one
// byte shuffle (SSSE3's table lookup), the channels then interleaved into
// 0xXXRRGGBB words.
__attribute__((target("ssse3"))) void ConvertShuffle(const uint8_t* in, size_t count,
                                                     const std::array<uint32_t, 16>& palette,
                                                     uint32_t* out) {
  alignas(16) uint8_t channel[3][16];
  for (int c = 0; c < 16; ++c) {
    channel[0][c] = static_cast<uint8_t>(palette[c]);        // blue
    channel[1][c] = static_cast<uint8_t>(palette[c] >> 8);   // green
    channel[2][c] = static_cast<uint8_t>(palette[c] >> 16);  // red
  }
  const __m128i blueLut = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[0]));
  const __m128i greenLut = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[1]));
  const __m128i redLut = _mm_load_si128(reinterpret_cast<const __m128i*>(channel[2]));
  const __m128i low = _mm_set1_epi8(0x0F), zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), low);
    const __m128i b = _mm_shuffle_epi8(blueLut, index);
    const __m128i g = _mm_shuffle_epi8(greenLut, index);
    const __m128i r = _mm_shuffle_epi8(redLut, index);
    const __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
    const __m128i r0Lo = _mm_unpacklo_epi8(r, zero), r0Hi = _mm_unpackhi_epi8(r, zero);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, r0Lo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, r0Lo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, r0Hi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, r0Hi));
  }
  ConvertPairs(in + i, count - i, palette, out + i);
}
#endif

}  // namespace

void ConvertToRgb(const Display& display, uint32_t* out) {
  const size_t count = std::min(static_cast<size_t>(display.width) * display.height,
                                display.pixels.size());
#if defined(__x86_64__) || defined(__i386__)
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (shuffle) {
    ConvertShuffle(display.pixels.data(), count, display.palette, out);
    return;
  }
#endif
  ConvertPairs(display.pixels.data(), count, display.palette, out);
}

}  // namespace pc

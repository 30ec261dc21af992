// SHA-256 as FIPS 180-4 gives it: 64-byte blocks, the length in bits at the
// end of the padding.
#include "library/sha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TIMBRIST_SHA_NI 1
#endif

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t Rotr(uint32_t x, int n) {
  // n must stay within 1 to 31: at 0 the left shift would be by 32, which is undefined for a
  // 32-bit value.
  return (x >> n) | (x << (32 - n));
}

// One block in plain C++.
void CompressPortable(uint32_t h[8], const uint8_t* block) {
  uint32_t w[64];
  // The words are big-endian in the block whatever the processor's own order, and the casts come
  // before the shifts so that a byte of 0x80 or more never reaches an int's sign bit.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
           uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The eighth working variable is k, since h already names the state array.
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 =
        k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // From the last variable back, so that each takes its neighbour's value from before this
    // round; e must be set from d before d is overwritten.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}

#ifdef TIMBRIST_SHA_NI
// Blocks with the processor's SHA extensions: two rounds an instruction on
// the state as the pairs ABEF and CDGH, kept in registers from block to
// block; the message schedule four words at a time (W[t] from W[t-16],
// W[t-15], W[t-7] and W[t-2]).
__attribute__((target("sha,sse4.1,ssse3"))) void CompressShaNi(uint32_t h[8], const uint8_t* blocks,
                                                               size_t count) {
  // Reverses the bytes inside each 32-bit lane, since the load is little-endian and the message
  // words are big-endian.
  const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
  // Register names read from the highest lane down, so h[0] is the lowest lane of dcba. The two
  // shuffles put the lanes in an order from which one align and one blend can gather ABEF and
  // CDGH.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (const uint8_t* block = blocks; block < blocks + 64 * count; block += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                              byteOrder);
    for (int i = 0; i < 16; ++i) {
      __m128i wk = _mm_add_epi32(w[i % 4],
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
      // Uses the low two lanes of wk and returns the new ABEF; the old ABEF serves as the new
      // CDGH. Hence the result goes into cdgh, and the second call, with the roles exchanged, puts
      // both names right again after four rounds.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      wk = _mm_shuffle_epi32(wk, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
      // The first 16 words come from the block, so twelve passes make the other 48; the last four
      // passes only use them up.
      if (i < 12) {
        // Words 4(i+4)..4(i+4)+3 in the place of words 4i..4i+3.
        __m128i next = _mm_sha256msg1_epu32(w[i % 4], w[(i + 1) % 4]);
        // Adds W[t-7]: for i = 0 the new words are 16..19, and the align picks words 9..12 out of
        // 8..15.
        next = _mm_add_epi32(next, _mm_alignr_epi8(w[(i + 3) % 4], w[(i + 2) % 4], 4));
        w[i % 4] = _mm_sha256msg2_epu32(next, w[(i + 3) % 4]);
      }
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // The way back to the order of h: the reversal gives FEBA, the swap within pairs DCHG, and the
  // blend and align join their halves.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), hgfe);
}

#endif

void CompressPortableBlocks(uint32_t h[8], const uint8_t* blocks, size_t count) {
  for (size_t i = 0; i < count; ++i) CompressPortable(h, blocks + 64 * i);
}

using CompressFunction = void (*)(uint32_t h[8], const uint8_t* blocks, size_t count);

Sha256Digest Digest(std::span<const uint8_t> bytes, CompressFunction Compress) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // For 200 bytes, whole is 192, three blocks go straight from the input and 8 bytes are left for
  // the tail.
  const size_t whole = bytes.size() / 64 * 64;
  if (whole) Compress(h, bytes.data(), whole / 64);
  // The rest, the bit 1, zeros and the length in bits: one or two blocks.
  uint8_t tail[128] = {};
  const size_t rest = bytes.size() - whole;
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (rest) std::memcpy(tail, bytes.data() + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 and the eight length bytes need 9 bytes: a rest of 55 just fills one block, 56 takes
  // a second.
  const size_t tailBytes = rest < 56 ? 64 : 128;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailBytes - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  Compress(h, tail, tailBytes / 64);
  Sha256Digest digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
  return digest;
}

}  // namespace

Sha256Digest Sha256(std::span<const uint8_t> bytes) {
#ifdef TIMBRIST_SHA_NI
  // The processor is asked once, at the first call, and the choice holds for the rest of the run.
  static const CompressFunction compress =
      __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") ? CompressShaNi
                                                                        : CompressPortableBlocks;
  return Digest(bytes, compress);
#else
  return Digest(bytes, CompressPortableBlocks);
#endif
}

Sha256Digest Sha256Portable(std::span<const uint8_t> bytes) {
  return Digest(bytes, CompressPortableBlocks);
}

std::string DigestHex(const Sha256Digest& digest, size_t digits) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  // Even i takes a byte's high half, odd i its low half, so 0x4f gives "4" then "f"; more than 64
  // digits asked for still gives 64.
  for (size_t i = 0; i < digest.size() * 2 && i < digits; ++i)
    text += kHex[(digest[i / 2] >> (i % 2 ? 0 : 4)) & 15];
  return text;
}

// SHA-256 (FIPS 180-4): the library's key of a timbre's bytes and of a file's
// contents.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

using Sha256Digest = std::array<uint8_t, 32>;

// With the processor's SHA instructions where it has them.
Sha256Digest Sha256(std::span<const uint8_t> bytes);
// The same in plain C++ whatever the processor (for the tests of both).
Sha256Digest Sha256Portable(std::span<const uint8_t> bytes);

// The digest as lowercase hex, its first `digits` digits (64 for all of it).
std::string DigestHex(const Sha256Digest& digest, size_t digits = 64);

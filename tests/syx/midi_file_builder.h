// Standard MIDI Files and RIFF MIDI files built byte by byte for the
// converter's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/syx/syx_harness.h"

namespace syxtest::smf {

using syxtest::operator+=;

// A variable-length quantity, as delta times and event lengths are written.
inline Bytes Quantity(uint32_t value) {
  Bytes out{uint8_t(value & 0x7F)};
  while (value >>= 7) out.insert(out.begin(), uint8_t(0x80 | (value & 0x7F)));
  return out;
}

inline Bytes Be(uint32_t value, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
  return out;
}

inline Bytes Chunk(const char* id, const Bytes& body, uint32_t length) {
  Bytes out(id, id + 4);
  out += Be(length, 4);
  out += body;
  return out;
}
inline Bytes Chunk(const char* id, const Bytes& body) {
  return Chunk(id, body, uint32_t(body.size()));
}

// One track's events, each after its delta time.
struct Track {
  Bytes bytes;
  Track& At(uint32_t delta, const Bytes& event) {
    bytes += Quantity(delta);
    bytes += event;
    return *this;
  }
  // An F0 event of the message's bytes after its F0, or an F7 event of these bytes.
  Track& Exclusive(uint32_t delta, const Bytes& message) {
    Bytes event{0xF0};
    event += Quantity(uint32_t(message.size() - 1));
    event.insert(event.end(), message.begin() + 1, message.end());
    return At(delta, event);
  }
  Track& Escape(uint32_t delta, const Bytes& bytesAsTheyStand) {
    Bytes event{0xF7};
    event += Quantity(uint32_t(bytesAsTheyStand.size()));
    event += bytesAsTheyStand;
    return At(delta, event);
  }
  Track& End() { return At(0, {0xFF, 0x2F, 0x00}); }
  Bytes Chunked() const { return Chunk("MTrk", bytes); }
};

inline Bytes Header(int format, int tracks) {
  Bytes body = Be(uint32_t(format), 2);
  body += Be(uint32_t(tracks), 2);
  body += Be(480, 2);  // ticks per quarter note
  return Chunk("MThd", body);
}

inline Bytes MidiFile(int format, const std::vector<Track>& tracks) {
  Bytes out = Header(format, int(tracks.size()));
  for (const Track& t : tracks) out += t.Chunked();
  return out;
}

// A RIFF MIDI file (RMID): an INFO list before the data chunk that holds
// the MIDI file.
inline Bytes Rmid(const Bytes& midiFile) {
  auto le = [](uint32_t v) {
    return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  Bytes body{'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T'};
  body += le(9);
  body += Bytes{'I', 'N', 'F', 'O', 'x', 'y', 'z', 'w', 'v', 0};  // odd: a pad byte
  body += Bytes{'d', 'a', 't', 'a'};
  body += le(uint32_t(midiFile.size()));
  body += midiFile;
  Bytes out{'R', 'I', 'F', 'F'};
  out += le(uint32_t(body.size()));
  out += body;
  return out;
}

}  // namespace syxtest::smf

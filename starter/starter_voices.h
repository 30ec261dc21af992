// The means of the starter bank's table (starter_bank.cpp): the module's
// vocabulary (structures, key follow, PCM waves, bias points), a partial's 58
// bytes built step by step from a plain start, and a timbre of 4 partials.
// Everything is constexpr, so that the table's values are checked against the
// module's ranges when it is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "model/memory_image.h"

namespace starter {

// ---- The module's vocabulary ----------------------------------------------------

// Partial structures of a pair (the stored value; the module shows it + 1):
// S a synth wave, P a PCM sample; mixed, or ring-modulated with both outputs.
constexpr uint8_t kSynthMix = 0, kSynthRing = 1, kPcmSynthMix = 2, kPcmSynthRing = 3, kPcmMix = 5,
                  kSynthRingOnly = 9;

// Partial sound switches (bit p - 1: partial p sounds).
constexpr uint8_t kPartials12 = 0x3, kPartials123 = 0x7, kPartials1234 = 0xF, kPartial1 = 0x1;

// Key follow values (stored index): -1, -1/2, -1/4, 0, 1/8, 1/4, 3/8, 1/2,
// 5/8, 3/4, 7/8, 1, 5/4, 3/2, 2, s1, s2.
constexpr uint8_t kKf0 = 3, kKf14 = 5, kKf12 = 7, kKf34 = 9, kKf1 = 11, kKf54 = 12;

// PCM samples of the module's wave list, by wave number.
constexpr uint8_t kWaveSnare = 1, kWaveWoodBlock = 9, kWaveOrganPerc = 21, kWaveTrombone = 22,
                  kWaveTrumpet = 23, kWaveNoise = 24, kWaveClarinet = 25, kWaveFlute = 26,
                  kWaveBreath = 28, kWaveBassoon = 29, kWaveOboe = 30, kWaveMarimba = 31,
                  kWaveXylophone = 32, kWaveBell1 = 33, kWaveBell2 = 34, kWaveBass1 = 35,
                  kWaveBass2 = 36, kWaveBassLoop = 37, kWaveGuitar1 = 38, kWaveGuitar2 = 39,
                  kWaveGuitar3 = 40, kWaveStrings1 = 41, kWavePizz = 42, kWaveStringLoop = 43,
                  kWaveStrings2 = 44, kWaveStrings3 = 45, kWaveOrchHit = 47, kWaveFlute2 = 48,
                  kWaveOrganLoop = 49, kWaveBellLoop1 = 50, kWaveTelephone = 51,
                  kWaveBellLoop2 = 52, kWaveLoop7 = 80, kWaveLoop12 = 85, kWaveLoop20 = 93;

// The bias points: below or above a key, counted from A1 (0..63).
constexpr uint8_t Below(uint8_t key) {
  return key;
}
constexpr uint8_t Above(uint8_t key) {
  return static_cast<uint8_t>(64 + key);
}
constexpr uint8_t kC4 = 27, kC5 = 39, kC6 = 51, kC3 = 15, kC2 = 3;

// The highest stored value of each of a partial's 58 bytes.
constexpr std::array<uint8_t, kPartialBytes> kPartialLimits = {
    96,  100, 16,  1,   1,   127, 100, 14,  10,  100, 4,   100, 100, 100, 100,
    100, 100, 100, 100, 100, 100, 100, 100, 100, 30,  14,  127, 14,  100, 100,
    4,   4,   100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 127, 12,
    127, 12,  4,   4,   100, 100, 100, 100, 100, 100, 100, 100, 100};

// ---- One partial ----------------------------------------------------------------

// A partial's 58 bytes, built from a plain start by the steps a sound designer
// takes: a wave, then pitch, filter and amplifier, each with its envelope.
struct Partial {
  std::array<uint8_t, kPartialBytes> b{};

  // The plain start: C4 at no detune following the keyboard, bender on; the
  // filter open; full level with an organ's envelope and a short release.
  constexpr Partial() {
    b = {36, 50, kKf1, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 50, 50, 50, 50, 50,
         // LFO: a moderate rate, no depth of its own, modulation wheel to it
         55, 0, 40,
         // TVF: open, no resonance, full key follow, no envelope
         100, 0, kKf1, Above(kC4), 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 100, 100,
         // TVA: full level, no velocity, no bias; on at once, held, released
         100, 50, Above(kC4), 12, Below(kC4), 12, 0, 0, 0, 0, 0, 0, 20, 100, 100, 100, 100};
  }

  constexpr Partial Set(std::initializer_list<std::pair<int, int>> values) const {
    Partial p = *this;
    for (const auto& [at, value] : values)
      p.b[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
    return p;
  }
  // The wave generator.
  constexpr Partial Square(int pulseWidth = 0, int pwVelocity = 7) const {
    return Set({{4, 0}, {6, pulseWidth}, {7, pwVelocity}});
  }
  constexpr Partial Saw(int pulseWidth = 0) const { return Set({{4, 1}, {6, pulseWidth}}); }
  constexpr Partial Pcm(int wave) const { return Set({{4, 0}, {5, wave}}); }
  // Pitch: semitones from C4 and cents of detune; the key follow.
  constexpr Partial Pitch(int semitones, int cents = 0, int keyFollow = kKf1) const {
    return Set({{0, 36 + semitones}, {1, 50 + cents}, {2, keyFollow}});
  }
  // Pitch envelope: depth 0..10, velocity 0..100, times 1..4, levels 0, 1, 2,
  // sustain and end around 50.
  constexpr Partial PitchEnv(int depth, int velocity, std::array<int, 4> t,
                             std::array<int, 5> l) const {
    return Set({{8, depth},
                {9, velocity},
                {11, t[0]},
                {12, t[1]},
                {13, t[2]},
                {14, t[3]},
                {15, l[0]},
                {16, l[1]},
                {17, l[2]},
                {18, l[3]},
                {19, l[4]}});
  }
  // The pitch LFO: rate, depth of its own, modulation wheel sensitivity.
  constexpr Partial Lfo(int rate, int depth, int modSens) const {
    return Set({{20, rate}, {21, depth}, {22, modSens}});
  }
  // TVF: cutoff, resonance, key follow, envelope depth and its velocity.
  constexpr Partial Filter(int cutoff, int resonance, int keyFollow, int envDepth,
                           int envVelocity) const {
    return Set({{23, cutoff}, {24, resonance}, {25, keyFollow}, {28, envDepth}, {29, envVelocity}});
  }
  // TVF envelope: times 1..5, levels 1..3, sustain.
  constexpr Partial FilterEnv(std::array<int, 5> t, std::array<int, 4> l) const {
    return Set({{32, t[0]},
                {33, t[1]},
                {34, t[2]},
                {35, t[3]},
                {36, t[4]},
                {37, l[0]},
                {38, l[1]},
                {39, l[2]},
                {40, l[3]}});
  }
  // TVF bias: the filter closes (level below 7) or opens above or below a key.
  constexpr Partial FilterBias(int point, int level) const {
    return Set({{26, point}, {27, level}});
  }
  // Envelope times shortened up the keyboard: TVF depth and time, TVA time.
  constexpr Partial KeyTimes(int tvfDepth, int tvfTime, int tvaTime) const {
    return Set({{30, tvfDepth}, {31, tvfTime}, {47, tvaTime}});
  }
  // TVA: level and velocity sensitivity (50 none, above: louder when harder).
  constexpr Partial Amp(int level, int velocity) const {
    return Set({{41, level}, {42, velocity}});
  }
  // TVA envelope: times 1..5, levels 1..3, sustain.
  constexpr Partial AmpEnv(std::array<int, 5> t, std::array<int, 4> l) const {
    return Set({{49, t[0]},
                {50, t[1]},
                {51, t[2]},
                {52, t[3]},
                {53, t[4]},
                {54, l[0]},
                {55, l[1]},
                {56, l[2]},
                {57, l[3]}});
  }
  // TVA bias 1: softer (level below 12) above or below a key.
  constexpr Partial AmpBias(int point, int level) const { return Set({{43, point}, {44, level}}); }
  // TVA envelope times shortened by velocity (0..4).
  constexpr Partial VelocityTimes(int amount) const { return Set({{48, amount}}); }

  constexpr bool InRange() const {
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i] > kPartialLimits[i]) return false;
    return true;
  }
};

// ---- One timbre -----------------------------------------------------------------

struct Timbre {
  std::string_view name;  // up to 10 characters
  uint8_t structure12, structure34, sounding;
  bool noSustain;
  std::array<Partial, kPartialCount> partials;

  constexpr bool Valid() const {
    if (name.empty() || name.size() > 10) return false;
    for (char c : name)
      if (c < 32 || c > 126) return false;
    if (structure12 > 12 || structure34 > 12 || sounding > 15) return false;
    for (const Partial& p : partials)
      if (!p.InRange()) return false;
    return true;
  }
};

// A timbre of one pair: partials 3 and 4 repeat 1 and 2, switched off.
constexpr Timbre Pair(std::string_view name, uint8_t structure, Partial p1, Partial p2,
                      uint8_t sounding = kPartials12, bool noSustain = false) {
  return {name, structure, structure, sounding, noSustain, {p1, p2, p1, p2}};
}
constexpr Timbre Four(std::string_view name, uint8_t structure12, uint8_t structure34,
                      uint8_t sounding, bool noSustain, Partial p1, Partial p2, Partial p3,
                      Partial p4) {
  return {name, structure12, structure34, sounding, noSustain, {p1, p2, p3, p4}};
}

// ---- The envelopes of the instrument families ----------------------------------
// Amplifier (TVA) envelopes as the instruments shape their notes: times are
// the module's time values (0 at once, the time doubling about every 8
// steps), levels 0..100; the fifth time is the release after the key.
constexpr Partial kPlain{};

// A piano's string: struck at once, a quick first fall (the hammer's prompt
// sound) and a long second one (the aftersound) to nothing while the key is
// held; the damper ends it on release. Harder keys shorten the fall.
constexpr Partial Piano(const Partial& p, int first, int second, int release = 26) {
  return p.AmpEnv({0, 4, first, second, release}, {100, 76, 40, 0}).VelocityTimes(1);
}
// The hammer's knock under a piano: a short thump that dies at once.
constexpr Partial Hammer(const Partial& p, int knock) {
  return p.AmpEnv({0, 5, knock, knock + 6, 18}, {100, 38, 0, 0});
}
// A tine struck by a hammer (electric pianos): a bell-like first fall, then
// a long ring that the soft damper stops slowly.
constexpr Partial Tine(const Partial& p, int ring) {
  return p.AmpEnv({0, 8, 34, ring, 34}, {100, 62, 48, 0}).VelocityTimes(1);
}
// A short metallic ping over a tine.
constexpr Partial Ping(const Partial& p, int ring) {
  return p.AmpEnv({0, 6, ring, ring + 8, 20}, {100, 42, 12, 0});
}
// Plucked by a quill (harpsichord) or a clavinet's hammer on a short string:
// a fall to nothing and a damper that stops it at once on release; the same
// loudness however hard the key.
constexpr Partial Quill(const Partial& p, int decay, int release = 5) {
  return p.AmpEnv({0, 6, decay, decay + 8, release}, {100, 70, 38, 0});
}
// A plucked string (guitar, bass, harp): the pluck (`pluck`: a pick's is
// quicker than a finger's), a steady fall while held, the hand's damping on
// release (a harp's strings ring on).
constexpr Partial Plucked(const Partial& p, int pluck, int decay, int release) {
  return p.AmpEnv({0, pluck, decay, decay + 12, release}, {100, 78, 50, 0}).VelocityTimes(1);
}
// A struck bar or bell: at once, a ring of `ring`, the damper's release.
constexpr Partial Mallet(const Partial& p, int ring, int release) {
  return p.AmpEnv({0, 14, ring, ring + 10, release}, {100, 66, 30, 0});
}
// An electric organ's key: on at once with the contacts' click (a brief
// overshoot above the held level), held flat, off at once.
constexpr Partial OrganKey(const Partial& p, int held = 84, int release = 8) {
  return p.AmpEnv({0, 2, 0, 0, release}, {100, held, held, held});
}
// A pipe: slow to speak, held flat, the hall's release.
constexpr Partial Pipe(const Partial& p, int speak, int release) {
  return p.AmpEnv({speak, 10, 10, 10, release}, {100, 100, 100, 100});
}
// Free reeds under bellows (reed organ, accordion): the air's swell into the
// note, held, a short release.
constexpr Partial Bellows(const Partial& p, int attack, int release) {
  return p.AmpEnv({attack, 18, 20, 20, release}, {84, 100, 95, 95});
}
// A bowed string: the bow's attack (a section's slower than a solo voice's:
// its players never start together), a swell into the held note, the bow
// lifted on release.
constexpr Partial Bowed(const Partial& p, int attack, int release) {
  return p.AmpEnv({attack, attack / 2 + 10, 20, 20, release}, {88, 100, 94, 94});
}
// Brass: the lip's attack to a softer level, then the swell to full, held a
// little below.
constexpr Partial BrassSwell(const Partial& p, int attack, int swell, int release) {
  return p.AmpEnv({attack, swell, 25, 25, release}, {76, 100, 92, 92});
}
// A reed or a flute: the breath starts the note quickly, a small accent,
// held while the breath lasts, ended as the breath stops.
constexpr Partial Blown(const Partial& p, int attack, int release, int sustain = 90) {
  return p.AmpEnv({attack, 14, 20, 20, release}, {100, 96, sustain, sustain});
}
// A synthesizer's held note (pads, leads): an attack of `attack`, held at
// `sustain`, released in `release`.
constexpr Partial Held(const Partial& p, int attack, int release, int sustain = 90) {
  return p.AmpEnv({attack, 20, 20, 20, release}, {100, 95, sustain, sustain});
}

}  // namespace starter

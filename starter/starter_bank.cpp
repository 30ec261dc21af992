// The starter bank's timbres, as a sound designer sets them up on the module:
// a structure and partials of PCM samples or synth waves, each with its pitch,
// filter (TVF) and amplifier (TVA) envelopes, key follow and velocity.
//
// Values are the module's stored values (the timbre editor shows several of
// them shifted: pitch fine, pitch envelope levels and TVA velocity around 50,
// TVF bias level around 7, TVA bias level below 12). Every value is checked
// against the module's range when this file is compiled.
#include "starter/starter_bank.h"

#include <cstddef>

#include "files/file_layouts.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "starter/starter_voices.h"

namespace {

using namespace starter;

constexpr std::array<Timbre, kSlotsPerBank> kStarterTimbres = {{
    // ---- Pianos and keys ----
    // A hammer's knock (a short marimba strike) over a saw whose filter
    // closes as the note falls in a piano's two stages; harder keys open it
    // more and shorten the fall, higher keys fall sooner.
    Pair("GrandPiano", kPcmSynthMix,
         Hammer(kPlain.Pcm(kWaveMarimba).Amp(70, 72), 26).AmpBias(Above(kC6), 8),
         Piano(kPlain.Saw()
                   .Filter(45, 2, kKf34, 45, 65)
                   .FilterEnv({0, 30, 60, 70, 30}, {100, 60, 30, 20}),
               46, 80)
             .Amp(95, 70)
             .KeyTimes(1, 2, 2)),
    // Brighter, with a harder hammer and a shorter aftersound.
    Pair("BrightPno ", kPcmSynthMix, Hammer(kPlain.Pcm(kWaveXylophone).Amp(65, 75), 22),
         Piano(kPlain.Saw()
                   .Filter(62, 4, kKf1, 38, 70)
                   .FilterEnv({0, 24, 50, 60, 30}, {100, 70, 40, 30}),
               40, 72, 24)
             .Amp(95, 72)
             .KeyTimes(1, 2, 2)),
    // Two detuned saws: the old upright's beating strings, shorter and with
    // a quicker damper than the grand's.
    Pair("Honky-Tonk", kSynthMix,
         Piano(kPlain.Saw()
                   .Pitch(0, -9)
                   .Filter(55, 3, kKf34, 35, 60)
                   .FilterEnv({0, 28, 55, 60, 30}, {100, 60, 35, 25}),
               36, 66, 18)
             .Amp(88, 68),
         Piano(kPlain.Saw()
                   .Pitch(0, 9)
                   .Filter(55, 3, kKf34, 35, 60)
                   .FilterEnv({0, 28, 55, 60, 30}, {100, 60, 35, 25}),
               36, 66, 18)
             .Amp(88, 68)),
    // A tine: a square with a long ring, a square two octaves up rung
    // against it for the ping of the strike.
    Pair("E.Piano 1 ", kSynthRing,
         Tine(kPlain.Square()
                  .Filter(40, 0, kKf12, 20, 55)
                  .FilterEnv({0, 40, 60, 60, 30}, {100, 70, 50, 40}),
              72)
             .Amp(92, 74),
         Ping(kPlain.Square().Pitch(24).Filter(60, 0, kKf12, 0, 0), 34).Amp(60, 80)),
    Pair("E.Piano 2 ", kPcmSynthMix,
         Ping(kPlain.Pcm(kWaveBell2).Amp(55, 80), 28).AmpBias(Above(kC5), 6),
         Tine(kPlain.Square(20)
                  .Filter(35, 1, kKf12, 25, 60)
                  .FilterEnv({0, 35, 60, 60, 30}, {100, 60, 40, 35}),
              66)
             .Amp(95, 70)),
    // A narrow pulse through a resonant filter that snaps shut; short strings
    // damped at once when the key comes up.
    Pair("Clavinet  ", kSynthMix,
         Quill(kPlain.Square(75, 10)
                   .Filter(50, 12, kKf1, 50, 70)
                   .FilterEnv({0, 10, 30, 40, 10}, {100, 40, 20, 10}),
               30, 3)
             .Amp(95, 70)
             .VelocityTimes(1),
         Quill(kPlain.Saw(40)
                   .Pitch(12)
                   .Filter(45, 8, kKf1, 40, 60)
                   .FilterEnv({0, 8, 25, 35, 10}, {100, 35, 15, 10}),
               22, 3)
             .Amp(55, 70),
         kPartials12),
    // Plucked, not struck: no velocity on level, a bright quill, and the
    // damper's quick release.
    Pair("Harpsichrd", kSynthMix,
         Quill(kPlain.Saw()
                   .Filter(70, 6, kKf1, 25, 10)
                   .FilterEnv({0, 20, 50, 55, 10}, {100, 70, 45, 40}),
               48)
             .Amp(90, 52)
             .KeyTimes(0, 1, 2),
         Quill(kPlain.Square(60)
                   .Pitch(12)
                   .Filter(65, 4, kKf1, 20, 0)
                   .FilterEnv({0, 15, 40, 50, 10}, {100, 60, 40, 30}),
               42)
             .Amp(60, 52)
             .KeyTimes(0, 1, 2)),
    // Struck steel bars over a resonator: a bell's ring.
    Pair("Celesta   ", kPcmSynthMix, Mallet(kPlain.Pcm(kWaveBell1).Pitch(12).Amp(80, 68), 48, 30),
         Mallet(kPlain.Square().Pitch(12).Filter(45, 0, kKf12, 10, 40), 54, 30).Amp(70, 66)),

    // ---- Organs ----
    // Drawbars: 8' and 4' squares held flat, no velocity; the key contacts'
    // click, a brief overshoot and a flash of the filter.
    Pair("DrawbarOrg", kSynthMix,
         OrganKey(kPlain.Square()
                      .Filter(55, 0, kKf1, 20, 0)
                      .FilterEnv({0, 2, 0, 0, 0}, {100, 0, 0, 0})
                      .Amp(90, 50)),
         OrganKey(kPlain.Square().Pitch(12).Filter(50, 0, kKf1, 0, 0).Amp(72, 50))),
    // The second-harmonic percussion that dies away over the held drawbars.
    Four("PercOrgan ", kSynthMix, kPcmSynthMix, kPartials123, false,
         OrganKey(kPlain.Square().Filter(55, 0, kKf1, 0, 0).Amp(85, 50), 90),
         OrganKey(kPlain.Square().Pitch(12).Filter(50, 0, kKf1, 0, 0).Amp(65, 50), 90),
         kPlain.Pcm(kWaveOrganPerc)
             .Pitch(19)
             .Amp(75, 60)
             .AmpEnv({0, 20, 30, 40, 10}, {100, 50, 0, 0}),
         kPlain.Square().Pitch(12)),
    // Overdriven: saws, a little resonance, a vibrato of its own, a harder
    // click and the speaker cabinet's longer tail.
    Pair("RockOrgan ", kSynthMix,
         OrganKey(kPlain.Saw().Filter(60, 8, kKf1, 0, 0).Lfo(68, 8, 50).Amp(88, 50), 76, 12),
         OrganKey(kPlain.Square().Pitch(19).Filter(55, 4, kKf1, 0, 0).Lfo(68, 8, 50).Amp(60, 50),
                  76, 12)),
    // Pipes: the organ loop with a fifth and an octave, slow to speak (the
    // larger pipes slower), a hall's release; no click, the wind has none.
    Four("ChurchOrgn", kPcmMix, kSynthMix, kPartials1234, false,
         Pipe(kPlain.Pcm(kWaveOrganLoop).Amp(90, 50), 12, 45),
         Pipe(kPlain.Pcm(kWaveOrganLoop).Pitch(12).Amp(70, 50), 10, 45),
         Pipe(kPlain.Square().Pitch(19).Filter(45, 0, kKf1, 0, 0).Amp(55, 50), 8, 45),
         Pipe(kPlain.Square().Pitch(-12).Filter(35, 0, kKf1, 0, 0).Amp(70, 50), 18, 48)),
    Pair("ReedOrgan ", kSynthMix,
         Bellows(kPlain.Square(45).Filter(48, 2, kKf34, 0, 0).Amp(85, 55), 12, 18),
         Bellows(kPlain.Square(70).Pitch(0, 6).Filter(45, 2, kKf34, 0, 0).Amp(70, 55), 14, 18)),
    // Two reeds tuned apart, bellows swell with velocity.
    Pair("Accordion ", kSynthMix,
         Bellows(kPlain.Saw(30)
                     .Pitch(0, -7)
                     .Filter(52, 3, kKf34, 10, 40)
                     .FilterEnv({8, 20, 20, 20, 15}, {100, 90, 85, 85}),
                 6, 12)
             .Amp(85, 62),
         Bellows(kPlain.Saw(30)
                     .Pitch(0, 7)
                     .Filter(52, 3, kKf34, 10, 40)
                     .FilterEnv({8, 20, 20, 20, 15}, {100, 90, 85, 85}),
                 6, 12)
             .Amp(85, 62)),
    // ---- Basses ----
    // A finger's soft pluck, a long fall, the hand's damping on release.
    Pair("FingerBass", kPcmSynthMix, Plucked(kPlain.Pcm(kWaveBass1).Amp(95, 68), 12, 56, 10),
         Plucked(kPlain.Square()
                     .Filter(30, 2, kKf12, 20, 50)
                     .FilterEnv({0, 20, 50, 60, 20}, {100, 50, 30, 20}),
                 14, 60, 10)
             .Amp(60, 65)),
    // A pick's quicker, harder pluck, a shorter fall.
    Pair("Pick Bass ", kPcmSynthMix, Plucked(kPlain.Pcm(kWaveBass2).Amp(95, 70), 4, 48, 8),
         Plucked(kPlain.Saw()
                     .Filter(35, 5, kKf12, 35, 60)
                     .FilterEnv({0, 10, 40, 50, 15}, {100, 45, 25, 15}),
                 5, 46, 8)
             .Amp(55, 68)),
    // No attack transient, a slow bloom of the filter, a slide on the bender.
    Pair("Fretless  ", kSynthMix,
         kPlain.Saw()
             .Filter(28, 6, kKf12, 25, 40)
             .FilterEnv({10, 30, 50, 60, 20}, {100, 70, 45, 35})
             .AmpEnv({3, 20, 60, 70, 20}, {100, 85, 55, 0})
             .Amp(95, 62),
         kPlain.Square()
             .Pitch(12, 4)
             .Filter(30, 0, kKf12, 10, 30)
             .AmpEnv({5, 25, 60, 70, 20}, {100, 80, 45, 0})
             .Amp(45, 62)),
    Pair("Slap Bass ", kPcmSynthMix,
         kPlain.Pcm(kWaveBass2)
             .Amp(95, 80)
             .AmpEnv({0, 8, 40, 50, 15}, {100, 70, 40, 0})
             .VelocityTimes(2),
         kPlain.Saw()
             .Pitch(12)
             .Filter(55, 10, kKf1, 45, 80)
             .FilterEnv({0, 6, 25, 35, 10}, {100, 40, 20, 10})
             .AmpEnv({0, 6, 20, 30, 10}, {100, 50, 0, 0})
             .Amp(70, 80)),
    // The classic: a resonant saw whose filter falls fast.
    Pair("SynBass 1 ", kSynthMix,
         kPlain.Saw()
             .Filter(25, 18, kKf12, 55, 60)
             .FilterEnv({0, 18, 40, 50, 15}, {100, 45, 25, 20})
             .AmpEnv({0, 20, 50, 60, 12}, {100, 90, 70, 60})
             .Amp(95, 60),
         kPlain.Square()
             .Pitch(-12)
             .Filter(30, 0, kKf12, 0, 0)
             .AmpEnv({0, 20, 50, 60, 12}, {100, 90, 70, 60})
             .Amp(60, 60)),
    Pair("SynBass 2 ", kSynthMix,
         kPlain.Square(30, 11)
             .Filter(30, 8, kKf12, 35, 55)
             .FilterEnv({0, 25, 45, 55, 15}, {100, 55, 35, 30})
             .AmpEnv({0, 15, 40, 40, 12}, {100, 95, 85, 85})
             .Amp(95, 58),
         kPlain.Square(30, 11)
             .Pitch(0, 8)
             .Filter(30, 8, kKf12, 35, 55)
             .FilterEnv({0, 25, 45, 55, 15}, {100, 55, 35, 30})
             .AmpEnv({0, 15, 40, 40, 12}, {100, 95, 85, 85})
             .Amp(85, 58)),
    // Squelch: high resonance, the envelope's depth on velocity.
    Pair("Acid Bass ", kSynthMix,
         kPlain.Saw()
             .Filter(18, 26, kKf12, 65, 85)
             .FilterEnv({0, 12, 35, 40, 10}, {100, 35, 15, 10})
             .AmpEnv({0, 20, 40, 40, 8}, {100, 95, 90, 90})
             .Amp(95, 58),
         kPlain.Saw()
             .Filter(18, 26, kKf12, 65, 85)
             .FilterEnv({0, 12, 35, 40, 10}, {100, 35, 15, 10})
             .AmpEnv({0, 20, 40, 40, 8}, {100, 95, 90, 90})
             .Amp(95, 58),
         kPartial1),

    // ---- Strings and pads ----
    // A section: the bow's slower attack of many players, a swell, a long
    // release into the hall.
    Pair("Strings   ", kPcmSynthMix,
         Bowed(kPlain.Pcm(kWaveStringLoop).Lfo(58, 4, 50).Amp(90, 60), 26, 38),
         Bowed(kPlain.Saw()
                   .Pitch(0, 6)
                   .Filter(48, 2, kKf34, 15, 30)
                   .FilterEnv({25, 30, 30, 30, 35}, {100, 90, 85, 85})
                   .Lfo(58, 6, 50),
               30, 40)
             .Amp(65, 58)),
    Pair("SlowStrngs", kPcmMix, Bowed(kPlain.Pcm(kWaveStrings2).Lfo(55, 4, 50).Amp(88, 56), 52, 48),
         Bowed(kPlain.Pcm(kWaveStringLoop).Pitch(0, -5).Lfo(55, 4, 50).Amp(75, 56), 58, 50)),
    Pair("Pizzicato ", kPcmSynthMix,
         kPlain.Pcm(kWavePizz).Amp(95, 72).AmpEnv({0, 10, 30, 40, 14}, {100, 60, 20, 0}),
         kPlain.Saw()
             .Filter(40, 2, kKf34, 30, 60)
             .FilterEnv({0, 10, 25, 30, 10}, {100, 40, 20, 10})
             .AmpEnv({0, 8, 25, 35, 12}, {100, 50, 10, 0})
             .Amp(45, 70)),
    // One bowed voice at the keys' pitch: a solo player's quicker bow than
    // the section's, the note drawn up into tune as the bow bites (harder
    // bows more), a player's vibrato, deeper on the wheel.
    Pair("Solo Cello", kPcmSynthMix,
         Bowed(kPlain.Pcm(kWaveStrings1)
                   .Lfo(62, 10, 60)
                   .PitchEnv(1, 30, {14, 0, 0, 0}, {44, 50, 50, 50, 50})
                   .Amp(92, 64),
               12, 25),
         Bowed(kPlain.Saw()
                   .Filter(42, 6, kKf34, 20, 50)
                   .FilterEnv({15, 30, 30, 30, 25}, {100, 85, 80, 80})
                   .Lfo(62, 10, 60)
                   .PitchEnv(1, 30, {14, 0, 0, 0}, {44, 50, 50, 50, 50}),
               16, 26)
             .Amp(55, 64)),
    // Analogue ensemble: two detuned saws through a soft filter swell.
    Pair("SynStrings", kSynthMix,
         Held(kPlain.Saw()
                  .Pitch(0, -8)
                  .Filter(42, 4, kKf34, 25, 30)
                  .FilterEnv({35, 40, 30, 30, 40}, {100, 85, 80, 80})
                  .Lfo(50, 6, 40),
              32, 42)
             .Amp(85, 58),
         Held(kPlain.Saw()
                  .Pitch(0, 8)
                  .Filter(42, 4, kKf34, 25, 30)
                  .FilterEnv({35, 40, 30, 30, 40}, {100, 85, 80, 80})
                  .Lfo(50, 6, 40),
              32, 42)
             .Amp(85, 58)),
    Pair("Warm Pad  ", kSynthMix,
         Held(kPlain.Saw()
                  .Filter(30, 3, kKf12, 30, 20)
                  .FilterEnv({60, 50, 40, 40, 50}, {90, 80, 75, 75}),
              55, 55)
             .Amp(90, 54),
         Held(kPlain.Square(40)
                  .Pitch(-12, 5)
                  .Filter(35, 0, kKf12, 20, 20)
                  .FilterEnv({65, 50, 40, 40, 50}, {90, 80, 75, 75}),
              60, 58)
             .Amp(75, 54)),
    // Voices: the breath sample over a hollow square, a slow vibrato.
    Pair("Choir Pad ", kPcmSynthMix,
         Held(kPlain.Pcm(kWaveBreath).Lfo(48, 6, 50).Amp(85, 56), 45, 50),
         Held(kPlain.Square(55)
                  .Filter(38, 5, kKf34, 15, 20)
                  .FilterEnv({50, 40, 40, 40, 50}, {100, 90, 85, 85})
                  .Lfo(48, 6, 50),
              48, 52)
             .Amp(70, 56)),
    // A bell loop ringing against a soft square: glassy, long.
    Pair("Glass Pad ", kPcmSynthRing, Held(kPlain.Pcm(kWaveBellLoop1).Amp(80, 58), 30, 60),
         Held(kPlain.Square().Pitch(19).Filter(55, 0, kKf12, 0, 0).Amp(70, 56), 40, 60)),
    // The filter swept up and down by a slow envelope while the note is held.
    Pair("Sweep Pad ", kSynthMix,
         Held(kPlain.Saw()
                  .Filter(20, 20, kKf12, 60, 10)
                  .FilterEnv({80, 80, 75, 70, 60}, {100, 20, 70, 50}),
              50, 60)
             .Amp(88, 52),
         Held(kPlain.Saw()
                  .Pitch(0, 7)
                  .Filter(20, 20, kKf12, 60, 10)
                  .FilterEnv({85, 75, 80, 70, 60}, {30, 100, 40, 60}),
              50, 60)
             .Amp(80, 52)),

    // ---- Brass ----
    // The lip's blip: the pitch rises into the note past the tune and
    // settles; the swell after the attack; brighter when harder.
    Pair("Trumpet   ", kPcmSynthMix,
         BrassSwell(kPlain.Pcm(kWaveTrumpet)
                        .PitchEnv(2, 30, {10, 8, 0, 0}, {44, 51, 50, 50, 50})
                        .Lfo(60, 0, 50)
                        .Amp(95, 66),
                    2, 16, 14),
         BrassSwell(kPlain.Saw()
                        .Filter(50, 4, kKf1, 35, 70)
                        .FilterEnv({6, 30, 30, 30, 15}, {100, 75, 70, 70})
                        .PitchEnv(2, 30, {10, 8, 0, 0}, {44, 51, 50, 50, 50}),
                    5, 16, 15)
             .Amp(50, 66)),
    // The slide's slower scoop and a slower swell.
    Pair("Trombone  ", kPcmSynthMix,
         BrassSwell(kPlain.Pcm(kWaveTrombone)
                        .PitchEnv(2, 20, {14, 0, 0, 0}, {45, 50, 50, 50, 50})
                        .Amp(95, 64),
                    4, 24, 18),
         BrassSwell(kPlain.Saw()
                        .Pitch(-12)
                        .Filter(40, 3, kKf34, 30, 60)
                        .FilterEnv({10, 30, 30, 30, 20}, {100, 70, 65, 65}),
                    8, 24, 18)
             .Amp(45, 64)),
    // Mellow: a dark, slow-speaking filter on a saw, the trombone sample
    // below; the slowest swell of the brass.
    Pair("French Hrn", kPcmSynthMix,
         BrassSwell(kPlain.Pcm(kWaveTrombone).Pitch(0, -3).Amp(70, 60), 14, 34, 25),
         BrassSwell(kPlain.Saw()
                        .Filter(30, 2, kKf12, 25, 50)
                        .FilterEnv({18, 35, 30, 30, 25}, {100, 80, 75, 75}),
                    12, 34, 25)
             .Amp(90, 60)),
    // Trumpets and trombones together: each voice's swell a little apart.
    Four("Brass Sect", kPcmSynthMix, kPcmSynthMix, kPartials1234, false,
         BrassSwell(kPlain.Pcm(kWaveTrumpet).Pitch(0, -4).Amp(85, 64), 4, 20, 16),
         BrassSwell(kPlain.Saw()
                        .Filter(45, 4, kKf1, 40, 70)
                        .FilterEnv({8, 30, 30, 30, 18}, {100, 70, 65, 65}),
                    6, 22, 16)
             .Amp(70, 64),
         BrassSwell(kPlain.Pcm(kWaveTrombone).Pitch(-12, 4).Amp(80, 64), 6, 24, 18),
         BrassSwell(kPlain.Saw()
                        .Pitch(0, 6)
                        .Filter(45, 4, kKf1, 40, 70)
                        .FilterEnv({8, 30, 30, 30, 18}, {100, 70, 65, 65}),
                    6, 20, 16)
             .Amp(65, 64)),
    // Eighties synth brass: the filter's attack is the sound.
    Pair("SynBrass 1", kSynthMix,
         Held(kPlain.Saw()
                  .Pitch(0, -6)
                  .Filter(30, 8, kKf34, 55, 55)
                  .FilterEnv({10, 35, 40, 40, 20}, {100, 65, 55, 55}),
              3, 18)
             .Amp(90, 60),
         Held(kPlain.Saw()
                  .Pitch(0, 6)
                  .Filter(30, 8, kKf34, 55, 55)
                  .FilterEnv({10, 35, 40, 40, 20}, {100, 65, 55, 55}),
              3, 18)
             .Amp(90, 60)),
    Pair("SynBrass 2", kSynthMix,
         Held(kPlain.Square(35)
                  .Filter(28, 12, kKf34, 60, 65)
                  .FilterEnv({14, 40, 40, 40, 20}, {100, 60, 50, 50}),
              4, 20)
             .Amp(90, 62),
         Held(kPlain.Saw()
                  .Pitch(12, 3)
                  .Filter(28, 12, kKf34, 60, 65)
                  .FilterEnv({14, 40, 40, 40, 20}, {100, 60, 50, 50}),
              4, 20)
             .Amp(60, 62)),

    // ---- Reeds and pipes ----
    // Breath in the attack, a little vibrato, more on the wheel.
    Pair("Alto Sax  ", kPcmSynthMix,
         Blown(kPlain.Pcm(kWaveClarinet).Pitch(0, 3).Lfo(62, 5, 55).Amp(80, 68), 3, 12),
         Blown(kPlain.Saw(30)
                   .Filter(45, 8, kKf1, 35, 75)
                   .FilterEnv({4, 25, 30, 30, 15}, {100, 75, 65, 65})
                   .Lfo(62, 5, 55),
               4, 12)
             .Amp(80, 68)),
    // Darker and broader than the alto: the bassoon's reed and a saw both at
    // the keys' pitch, a little slower to speak, a longer breath at the end.
    Pair("Tenor Sax ", kPcmSynthMix,
         Blown(kPlain.Pcm(kWaveBassoon).Lfo(60, 5, 55).Amp(80, 68), 5, 15, 86),
         Blown(kPlain.Saw(20)
                   .Filter(38, 10, kKf1, 40, 75)
                   .FilterEnv({5, 25, 30, 30, 15}, {100, 75, 60, 60})
                   .Lfo(60, 5, 55),
               6, 15, 86)
             .Amp(85, 68)),
    // Hollow: a square wave is the clarinet's odd harmonics.
    Pair("Clarinet  ", kPcmSynthMix,
         Blown(kPlain.Pcm(kWaveClarinet).Lfo(58, 0, 45).Amp(90, 62), 6, 12, 94),
         Blown(kPlain.Square()
                   .Filter(38, 2, kKf1, 15, 50)
                   .FilterEnv({6, 20, 20, 20, 14}, {100, 85, 80, 80}),
               7, 12, 94)
             .Amp(45, 62)),
    // A double reed speaks at once with an edge, and stops at once.
    Pair("Oboe      ", kPcmSynthMix,
         Blown(kPlain.Pcm(kWaveOboe).Lfo(60, 3, 50).Amp(92, 62), 1, 8, 84),
         Blown(kPlain.Square(80).Filter(55, 12, kKf1, 10, 40), 2, 8, 84).Amp(35, 62)),
    Pair("Bassoon   ", kPcmSynthMix, Blown(kPlain.Pcm(kWaveBassoon).Amp(92, 62), 4, 14),
         Blown(kPlain.Square(60).Pitch(-12).Filter(30, 6, kKf34, 10, 40), 5, 14).Amp(40, 62)),
    // Flute: the sample with breath noise on top, a vibrato of its own.
    Four("Flute     ", kPcmMix, kPcmMix, kPartials123, false,
         Blown(kPlain.Pcm(kWaveFlute).Lfo(56, 6, 50).Amp(92, 64), 8, 16, 86),
         Blown(kPlain.Pcm(kWaveFlute2).Pitch(12, 2).Lfo(56, 6, 50).Amp(40, 64), 8, 16, 86),
         kPlain.Pcm(kWaveBreath).Amp(45, 70).AmpEnv({2, 15, 30, 30, 10}, {100, 50, 30, 25}),
         kPlain.Pcm(kWaveFlute)),
    Pair("Pan Flute ", kPcmSynthMix,
         kPlain.Pcm(kWaveBreath).Amp(70, 72).AmpEnv({4, 20, 30, 30, 12}, {100, 40, 20, 15}),
         Blown(kPlain.Square()
                   .Filter(32, 0, kKf1, 15, 40)
                   .FilterEnv({10, 20, 20, 20, 16}, {100, 85, 80, 80})
                   .Lfo(52, 4, 50)
                   .PitchEnv(1, 20, {10, 0, 0, 0}, {46, 50, 50, 50, 50}),
               10, 18, 88)
             .Amp(90, 64)),

    // ---- Plucked ----
    Pair("Nylon Gtr ", kPcmSynthMix,
         kPlain.Pcm(kWaveGuitar1).Amp(95, 70).AmpEnv({0, 15, 55, 65, 22}, {100, 75, 40, 0}),
         Plucked(kPlain.Square(25)
                     .Filter(38, 3, kKf34, 30, 50)
                     .FilterEnv({0, 15, 45, 55, 18}, {100, 55, 30, 20}),
                 12, 56, 20)
             .Amp(45, 66)),
    Pair("Steel Gtr ", kPcmSynthMix,
         kPlain.Pcm(kWaveGuitar2).Amp(95, 70).AmpEnv({0, 15, 60, 70, 24}, {100, 80, 45, 0}),
         Plucked(kPlain.Saw()
                     .Pitch(0, 5)
                     .Filter(50, 5, kKf1, 35, 60)
                     .FilterEnv({0, 12, 45, 55, 18}, {100, 60, 35, 25}),
                 7, 62, 22)
             .Amp(50, 66)),
    Pair("ElecGuitar", kPcmSynthMix,
         kPlain.Pcm(kWaveGuitar3).Amp(95, 66).AmpEnv({0, 20, 60, 70, 20}, {100, 85, 60, 40}),
         kPlain.Square(50)
             .Filter(45, 6, kKf1, 25, 50)
             .FilterEnv({0, 20, 50, 60, 18}, {100, 70, 50, 40})
             .AmpEnv({0, 20, 60, 70, 20}, {100, 85, 60, 40})
             .Amp(55, 64)),
    // Palm muted: short, dark, harder picking opens it.
    Pair("Muted Gtr ", kPcmSynthMix,
         kPlain.Pcm(kWaveGuitar3).Amp(90, 72).AmpEnv({0, 8, 25, 30, 8}, {100, 45, 0, 0}),
         kPlain.Saw()
             .Filter(30, 6, kKf34, 40, 75)
             .FilterEnv({0, 6, 20, 25, 8}, {100, 35, 10, 0})
             .AmpEnv({0, 8, 22, 30, 8}, {100, 45, 0, 0})
             .Amp(60, 72)),
    // A harp's long ring, the higher strings shorter (time key follow); the
    // strings ring on after the key comes up.
    Pair("Harp      ", kSynthMix,
         Plucked(kPlain.Square(15)
                     .Filter(45, 2, kKf34, 30, 55)
                     .FilterEnv({0, 20, 55, 65, 25}, {100, 60, 40, 30}),
                 14, 66, 50)
             .Amp(95, 66)
             .KeyTimes(1, 2, 3),
         Plucked(kPlain.Saw().Pitch(12, 3).Filter(40, 0, kKf34, 20, 40), 14, 55, 46)
             .Amp(45, 66)
             .KeyTimes(1, 2, 3)),
    // Sitar-like buzz: a ring-modulated pluck with a pitch bend into the note.
    Pair("Sitar     ", kPcmSynthRing,
         kPlain.Pcm(kWaveGuitar2)
             .Amp(90, 66)
             .AmpEnv({0, 20, 60, 70, 25}, {100, 80, 55, 0})
             .PitchEnv(1, 0, {30, 0, 0, 0}, {53, 50, 50, 50, 50}),
         Plucked(kPlain.Square(70)
                     .Pitch(7)
                     .Filter(60, 14, kKf1, 30, 40)
                     .FilterEnv({0, 25, 55, 60, 25}, {100, 70, 50, 40}),
                 10, 60, 25)
             .Amp(60, 62)),

    // ---- Bells and mallets ----
    // The motor's turning discs move the level, not the pitch: the module's
    // one LFO moves only pitch, so each pair sounds its wave twice, 7 cents
    // sharp and 7 flat, and the two beat: the level swells and sinks about
    // 2 times a second at C4, 4 at C5 (faster up the keyboard, as a motor
    // sounds on the short bars), while the mean pitch stays put. A long ring,
    // the damper on release.
    Four("Vibraphone", kPcmMix, kSynthMix, kPartials1234, false,
         Mallet(kPlain.Pcm(kWaveBellLoop2).Pitch(0, 7).Lfo(40, 0, 0).Amp(80, 68), 66, 34),
         Mallet(kPlain.Pcm(kWaveBellLoop2).Pitch(0, -7).Lfo(40, 0, 0).Amp(80, 68), 66, 34),
         Mallet(kPlain.Square().Pitch(0, 7).Filter(40, 0, kKf12, 0, 0).Lfo(40, 0, 0), 70, 34)
             .Amp(60, 66),
         Mallet(kPlain.Square().Pitch(0, -7).Filter(40, 0, kKf12, 0, 0).Lfo(40, 0, 0), 70, 34)
             .Amp(60, 66)),
    Pair("Marimba   ", kPcmSynthMix,
         kPlain.Pcm(kWaveMarimba).Amp(95, 70).AmpEnv({0, 12, 40, 50, 18}, {100, 60, 20, 0}),
         kPlain.Square()
             .Filter(30, 0, kKf12, 0, 0)
             .AmpEnv({0, 10, 35, 45, 15}, {100, 50, 10, 0})
             .Amp(50, 66)),
    Pair("Xylophone ", kPcmSynthMix,
         kPlain.Pcm(kWaveXylophone)
             .Pitch(12)
             .Amp(95, 72)
             .AmpEnv({0, 8, 28, 35, 12}, {100, 45, 10, 0}),
         kPlain.Square()
             .Pitch(24)
             .Filter(50, 0, kKf12, 0, 0)
             .AmpEnv({0, 6, 20, 30, 10}, {100, 35, 0, 0})
             .Amp(40, 70)),
    // Metal: a ring of two squares at an unharmonic ratio, a long ring.
    Pair("Glocken   ", kSynthRing,
         kPlain.Square()
             .Pitch(24)
             .Filter(70, 0, kKf12, 0, 0)
             .Amp(85, 70)
             .AmpEnv({0, 20, 60, 75, 40}, {100, 70, 35, 0})
             .KeyTimes(0, 0, 2),
         kPlain.Square()
             .Pitch(24 + 15, 12)
             .Filter(70, 0, kKf12, 0, 0)
             .Amp(70, 70)
             .AmpEnv({0, 15, 50, 65, 35}, {100, 60, 25, 0})
             .KeyTimes(0, 0, 2)),
    Four(
        "TubularBel", kPcmSynthRing, kPcmMix, kPartials123, false,
        kPlain.Pcm(kWaveBell1).Amp(90, 66).AmpEnv({0, 30, 70, 85, 45}, {100, 70, 40, 0}),
        kPlain.Square()
            .Pitch(12, 15)
            .Filter(60, 0, kKf12, 0, 0)
            .Amp(70, 66)
            .AmpEnv({0, 30, 65, 80, 45}, {100, 65, 30, 0}),
        kPlain.Pcm(kWaveBell2).Pitch(-12).Amp(70, 66).AmpEnv({0, 35, 75, 88, 50}, {100, 70, 40, 0}),
        kPlain.Pcm(kWaveBell2)),
    Pair("Music Box ", kPcmSynthMix,
         kPlain.Pcm(kWaveBell2).Pitch(24).Amp(85, 60).AmpEnv({0, 15, 50, 60, 30}, {100, 60, 25, 0}),
         kPlain.Square()
             .Pitch(24)
             .Filter(55, 0, kKf12, 0, 0)
             .Amp(60, 60)
             .AmpEnv({0, 12, 45, 55, 28}, {100, 55, 20, 0})
             .AmpBias(Below(kC4), 6)),

    // ---- Leads ----
    Pair("Square Ld ", kSynthMix,
         kPlain.Square(0, 9)
             .Filter(70, 4, kKf1, 10, 30)
             .Lfo(64, 0, 60)
             .Amp(92, 58)
             .AmpEnv({0, 20, 20, 20, 10}, {100, 95, 90, 90}),
         kPlain.Square(0, 9)
             .Pitch(0, 6)
             .Filter(70, 4, kKf1, 10, 30)
             .Lfo(64, 0, 60)
             .Amp(80, 58)
             .AmpEnv({0, 20, 20, 20, 10}, {100, 95, 90, 90})),
    Pair("Saw Lead  ", kSynthMix,
         kPlain.Saw()
             .Filter(55, 14, kKf1, 35, 60)
             .FilterEnv({0, 25, 30, 30, 10}, {100, 70, 60, 60})
             .Lfo(64, 0, 60)
             .Amp(92, 58)
             .AmpEnv({0, 10, 30, 20, 12}, {100, 86, 80, 80}),
         kPlain.Saw()
             .Pitch(0, -7)
             .Filter(55, 14, kKf1, 35, 60)
             .FilterEnv({0, 25, 30, 30, 10}, {100, 70, 60, 60})
             .Lfo(64, 0, 60)
             .Amp(85, 58)
             .AmpEnv({0, 10, 30, 20, 12}, {100, 86, 80, 80})),
    // A ring of two squares a fifth apart: a hard, sync-like edge.
    Pair("Ring Lead ", kSynthRing,
         kPlain.Square()
             .Filter(65, 8, kKf1, 20, 50)
             .FilterEnv({0, 20, 25, 25, 10}, {100, 75, 65, 65})
             .Lfo(66, 0, 60)
             .Amp(85, 60)
             .AmpEnv({0, 6, 20, 20, 8}, {100, 90, 84, 84}),
         kPlain.Saw()
             .Pitch(7)
             .PitchEnv(3, 30, {22, 0, 0, 0}, {62, 50, 50, 50, 50})
             .Filter(65, 8, kKf1, 20, 50)
             .Lfo(66, 0, 60)
             .Amp(70, 60)),
    // Soft and round: a filtered square with a vibrato, a gentle attack.
    Pair("Soft Lead ", kSynthMix,
         kPlain.Square()
             .Filter(30, 0, kKf1, 10, 40)
             .FilterEnv({5, 20, 20, 20, 15}, {100, 90, 85, 85})
             .Lfo(58, 6, 60)
             .Amp(92, 60)
             .AmpEnv({3, 20, 20, 20, 16}, {100, 95, 90, 90}),
         kPlain.Square()
             .Pitch(12, 3)
             .Filter(25, 0, kKf1, 10, 40)
             .Lfo(58, 6, 60)
             .Amp(40, 60)
             .AmpEnv({5, 20, 20, 20, 16}, {100, 95, 90, 90})),
    Pair("Fifth Lead", kSynthMix,
         kPlain.Saw()
             .Filter(50, 10, kKf1, 30, 60)
             .FilterEnv({0, 25, 30, 30, 10}, {100, 70, 60, 60})
             .Lfo(64, 0, 60)
             .Amp(90, 58)
             .AmpEnv({2, 25, 20, 20, 16}, {100, 92, 88, 88}),
         kPlain.Saw()
             .Pitch(7)
             .Filter(50, 10, kKf1, 30, 60)
             .FilterEnv({0, 25, 30, 30, 10}, {100, 70, 60, 60})
             .Lfo(64, 0, 60)
             .Amp(75, 58)
             .AmpEnv({2, 25, 20, 20, 16}, {100, 92, 88, 88})),

    // ---- Effects ----
    Four("Orch Hit  ", kPcmMix, kPcmSynthMix, kPartials123, true,
         kPlain.Pcm(kWaveOrchHit).Amp(95, 70).AmpEnv({0, 10, 30, 40, 20}, {100, 70, 0, 0}),
         kPlain.Pcm(kWaveOrchHit)
             .Pitch(-12, 6)
             .Amp(75, 70)
             .AmpEnv({0, 12, 32, 40, 20}, {100, 70, 0, 0}),
         kPlain.Pcm(kWaveSnare)
             .Pitch(0, 0, kKf0)
             .Amp(60, 70)
             .AmpEnv({0, 10, 25, 30, 15}, {100, 50, 0, 0}),
         kPlain.Saw()),
    Pair("Telephone ", kPcmMix,
         kPlain.Pcm(kWaveTelephone)
             .Pitch(0, 0, kKf0)
             .Amp(90, 50)
             .AmpEnv({0, 0, 0, 0, 5}, {100, 100, 100, 100}),
         kPlain.Pcm(kWaveTelephone).Pitch(0, 0, kKf0), kPartial1),
    // Noise through a resonant filter that rises and falls slowly: a gust.
    Pair("Wind Gust ", kPcmSynthMix,
         kPlain.Pcm(kWaveNoise)
             .Pitch(0, 0, kKf14)
             .Amp(75, 55)
             .AmpEnv({60, 70, 60, 50, 70}, {80, 100, 60, 70}),
         kPlain.Saw()
             .Pitch(0, 0, kKf14)
             .PitchEnv(4, 0, {70, 80, 70, 60}, {40, 70, 45, 55, 30})
             .Filter(25, 24, kKf0, 50, 0)
             .FilterEnv({70, 80, 60, 60, 70}, {60, 100, 40, 70})
             .Amp(60, 55)
             .AmpEnv({60, 70, 60, 50, 70}, {80, 100, 60, 70})),
    // A falling pitch sweep over a resonant square: the space gun.
    Pair("Laser Zap ", kSynthMix,
         kPlain.Square(30)
             .PitchEnv(10, 30, {40, 20, 0, 0}, {100, 20, 0, 0, 0})
             .Filter(80, 20, kKf1, 20, 40)
             .Amp(90, 60)
             .AmpEnv({0, 30, 40, 0, 15}, {100, 60, 0, 0}),
         kPlain.Saw()
             .Pitch(12)
             .PitchEnv(10, 30, {45, 20, 0, 0}, {100, 25, 0, 0, 0})
             .Filter(70, 16, kKf1, 20, 40)
             .Amp(60, 60)
             .AmpEnv({0, 30, 40, 0, 15}, {100, 60, 0, 0}),
         kPartials12, true),
}};

constexpr bool AllValid() {
  for (const Timbre& t : kStarterTimbres)
    if (!t.Valid()) return false;
  return true;
}
static_assert(AllValid(), "a starter timbre's value is outside the module's range");

}  // namespace

std::array<TimbreRecord, kSlotsPerBank> StarterTimbres() {
  std::array<TimbreRecord, kSlotsPerBank> out{};
  for (size_t s = 0; s < kStarterTimbres.size(); ++s) {
    const Timbre& t = kStarterTimbres[s];
    TimbreRecord& r = out[s];
    for (int i = 0; i < 10; ++i)
      r[i] = static_cast<uint8_t>(
          static_cast<size_t>(i) < t.name.size() ? t.name[static_cast<size_t>(i)] : ' ');
    r[10] = t.structure12;
    r[11] = t.structure34;
    r[12] = t.sounding;
    r[13] = t.noSustain ? 1 : 0;
    for (int p = 0; p < kPartialCount; ++p)
      for (int i = 0; i < kPartialBytes; ++i)
        r[kTimbreCommonBytes + kPartialBytes * p + i] =
            t.partials[static_cast<size_t>(p)].b[static_cast<size_t>(i)];
  }
  return out;
}

std::vector<uint8_t> StarterBankFileBytes() {
  const std::array<TimbreRecord, kSlotsPerBank> timbres = StarterTimbres();
  std::array<TimbreSlot, kSlotsPerBank> bank{};
  for (int s = 0; s < kSlotsPerBank; ++s) {
    // Each slot as the module's timbre memory delivers it: one data set.
    TimbreSlot& slot = bank[static_cast<size_t>(s)];
    slot.timbre = timbres[static_cast<size_t>(s)];
    unsigned sum = 0;
    for (int i = 0; i < kTimbreBytes; ++i) sum += slot.timbre[i];
    FrameSlotAsModuleSends(slot, static_cast<unsigned>(s + 1), sum);
  }
  return BankFileBytes(ConstBankSlots(bank));
}

// The memory image: everything of the MT-32's set-up that the program edits,
// kept in the module's own byte layouts, plus the two banks of timbres.
//
// Every record is a plain struct of bytes in the module's order, so that the
// named fields and the byte numbers of the module's address map are the same
// thing; operator[] reaches byte i of a record (file and message code works
// byte by byte), and a byte number outside the record ends the program with a
// message naming the record (a fault of the caller, never a reserved byte).
// Whole timbres and slots move between records and byte runs at once, field
// by field (CopyFromBytes, CopyToBytes). Values are the module's 7-bit values;
// FFh marks a byte not loaded yet and 7Fh an empty timbre slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/addresses.h"

// ---- Patch temporary area -------------------------------------------------------

// One program of the patch memory (8 bytes): the timbre a program plays and
// how. A part's record begins with the same eight bytes.
struct PatchRecord {
  uint8_t timbreGroup;   // 0..3: A, B, I (memory), R (rhythm)
  uint8_t timbreNumber;  // 0..63
  uint8_t keyShift;      // 0..48, 24 = no shift
  uint8_t fineTune;      // 0..100, 50 = centre
  uint8_t benderRange;   // 0..24
  uint8_t assignMode;    // 0..3: POLY 1..4
  uint8_t reverbSwitch;  // 0..1
  uint8_t reserved7;     // 0

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(PatchRecord) == 8);

// One part's record of the patch temporary area (16 bytes): the patch of the
// program it plays (selecting program n copies patchMemory[n] here), then its
// output settings.
struct PartSetup {
  PatchRecord patch;      // bytes 0..7
  uint8_t outputLevel;    // 0..100
  uint8_t panpot;         // 0..14, 7 = centre
  uint8_t reserved10[6];  // 0

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(PartSetup) == 16);
static_assert(offsetof(PartSetup, patch) == 0 && offsetof(PartSetup, outputLevel) == 8 &&
              offsetof(PartSetup, panpot) == 9);

// ---- System area -------------------------------------------------------------------

inline constexpr int kPartCount = 9;  // parts 1..8 and, as part 9, the rhythm part
// The partials the module has to share among the nine parts: their reserves
// add up to this at most.
inline constexpr int kModulePartials = 32;

// The module's system area (23 bytes).
struct SystemArea {
  uint8_t masterTune;                  // 0..127; tenths of a hertz = 4274 + 2 x value
  uint8_t reverbMode;                  // 0..3
  uint8_t reverbTime;                  // 0..7
  uint8_t reverbLevel;                 // 0..7
  uint8_t partialReserve[kPartCount];  // 0..32 each, parts 1..8 then rhythm
  uint8_t midiChannel[kPartCount];     // 0..15 = channel 1..16, 16 = off
  uint8_t masterVolume;                // 0..100

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(SystemArea) == 23);
static_assert(offsetof(SystemArea, partialReserve) == 4 &&
              offsetof(SystemArea, midiChannel) == 13 && offsetof(SystemArea, masterVolume) == 22);

// ---- Rhythm setup -------------------------------------------------------------------

inline constexpr int kRhythmKeyCount = 64;  // keys 24..87
inline constexpr int kFirstRhythmKey = 24;
inline constexpr uint8_t kRhythmTimbreOff = 94;  // 64..93 rhythm sounds 1..30, 94 off

// One key of the rhythm setup (4 bytes).
struct RhythmKey {
  uint8_t timbre;        // 0..63 memory timbre 1..64, 64..93 rhythm sound 1..30, 94 off
  uint8_t outputLevel;   // 0..100
  uint8_t panpot;        // 0..14
  uint8_t reverbSwitch;  // 0..1

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(RhythmKey) == 4);

// ---- Timbres -------------------------------------------------------------------------

// The common part of a timbre (14 bytes).
struct TimbreCommon {
  uint8_t name[10];     // ASCII 32..126
  uint8_t structure12;  // 0..12: partial structure of partials 1 and 2
  uint8_t structure34;  // 0..12: partial structure of partials 3 and 4
  uint8_t partialMute;  // 0..15: bit p-1 set = partial p sounds
  uint8_t envMode;      // 0..1: NORMAL, NO SUS

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(TimbreCommon) == 14);

// The parameters of one partial (58 bytes), in the module's byte order. The
// comment gives the range the editor allows.
struct PartialParams {
  uint8_t wgPitchCoarse;          // 0  0..96
  uint8_t wgPitchFine;            // 1  0..100, 50 = centre
  uint8_t wgPitchKeyFollow;       // 2  0..16
  uint8_t wgPitchBenderSwitch;    // 3  0..1
  uint8_t wgWaveform;             // 4  0..1: SQU, SAW
  uint8_t wgPcmWave;              // 5  0..127
  uint8_t wgPulseWidth;           // 6  0..100
  uint8_t wgPulseWidthVeloSens;   // 7  0..14, 7 = none
  uint8_t pitchEnvDepth;          // 8  0..10
  uint8_t pitchEnvVeloSens;       // 9  0..100
  uint8_t pitchEnvTimeKeyFollow;  // 10 0..4
  uint8_t pitchEnvTime[4];        // 11..14 0..100
  uint8_t pitchEnvLevel[3];       // 15..17 0..100, 50 = centre (levels 0, 1, 2)
  uint8_t pitchEnvSustainLevel;   // 18 0..100
  uint8_t pitchEnvEndLevel;       // 19 0..100
  uint8_t pitchLfoRate;           // 20 0..100
  uint8_t pitchLfoDepth;          // 21 0..100
  uint8_t pitchLfoModSens;        // 22 0..100
  uint8_t tvfCutoff;              // 23 0..100
  uint8_t tvfResonance;           // 24 0..30
  uint8_t tvfKeyFollow;           // 25 0..14
  uint8_t tvfBiasPoint;           // 26 0..127
  uint8_t tvfBiasLevel;           // 27 0..14
  uint8_t tvfEnvDepth;            // 28 0..100
  uint8_t tvfEnvVeloSens;         // 29 0..100
  uint8_t tvfEnvDepthKeyFollow;   // 30 0..4
  uint8_t tvfEnvTimeKeyFollow;    // 31 0..4
  uint8_t tvfEnvTime[5];          // 32..36 0..100
  uint8_t tvfEnvLevel[3];         // 37..39 0..100
  uint8_t tvfEnvSustainLevel;     // 40 0..100
  uint8_t tvaLevel;               // 41 0..100
  uint8_t tvaVeloSens;            // 42 0..100, 50 = none
  uint8_t tvaBiasPoint1;          // 43 0..127
  uint8_t tvaBiasLevel1;          // 44 0..12
  uint8_t tvaBiasPoint2;          // 45 0..127
  uint8_t tvaBiasLevel2;          // 46 0..12
  uint8_t tvaEnvTimeKeyFollow;    // 47 0..4
  uint8_t tvaEnvTimeVeloFollow;   // 48 0..4
  uint8_t tvaEnvTime[5];          // 49..53 0..100
  uint8_t tvaEnvLevel[3];         // 54..56 0..100
  uint8_t tvaEnvSustainLevel;     // 57 0..100

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(PartialParams) == 58);
static_assert(offsetof(PartialParams, pitchEnvTime) == 11 &&
              offsetof(PartialParams, pitchLfoRate) == 20 &&
              offsetof(PartialParams, tvfCutoff) == 23 &&
              offsetof(PartialParams, tvfEnvTime) == 32 &&
              offsetof(PartialParams, tvaLevel) == 41 &&
              offsetof(PartialParams, tvaEnvTime) == 49 &&
              offsetof(PartialParams, tvaEnvSustainLevel) == 57);

inline constexpr int kPartialCount = 4;
inline constexpr int kTimbreCommonBytes = 14;
inline constexpr int kPartialBytes = 58;

// One timbre as the module holds it (246 bytes): the common part, then
// partial p (1..4) at byte 14 + 58 x (p - 1).
struct TimbreRecord {
  TimbreCommon common;
  PartialParams partial[kPartialCount];

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(TimbreRecord) == 246);

inline constexpr int kTimbreBytes = 246;
inline constexpr int kSlotTimbreByte = 8;  // where the TimbreRecord starts in a slot

// One timbre slot (256 bytes): the whole data-set message in which the module
// delivers a timbre. Only bytes 8..253 are sent; the rest stays as it came.
struct TimbreSlot {
  uint8_t exclusiveStart;  // F0h
  uint8_t maker;           // 41h, Roland
  uint8_t deviceId;
  uint8_t modelId;       // 16h, MT-32
  uint8_t command;       // 12h, data set
  uint8_t address[3];    // the module's address of the data
  TimbreRecord timbre;   // bytes 8..253
  uint8_t checksum;      // 254
  uint8_t exclusiveEnd;  // 255: F7h

  uint8_t& operator[](int i);
  uint8_t operator[](int i) const;
};
static_assert(sizeof(TimbreSlot) == 256);
static_assert(offsetof(TimbreSlot, timbre) == kSlotTimbreByte &&
              offsetof(TimbreSlot, checksum) == 254);

// A whole timbre or slot from its bytes in the module's order and back, field
// by field in the order of the byte maps.
void CopyFromBytes(TimbreRecord& to, std::span<const uint8_t, kTimbreBytes> from);
void CopyToBytes(const TimbreRecord& from, std::span<uint8_t, kTimbreBytes> to);
void CopyFromBytes(TimbreSlot& to, std::span<const uint8_t, 256> from);
void CopyToBytes(const TimbreSlot& from, std::span<uint8_t, 256> to);

// A byte number outside a record: says which and ends the program.
[[noreturn]] void RecordIndexFault(const char* record, int i);

inline constexpr int kBankCount = 2;
inline constexpr int kSlotsPerBank = 64;
inline constexpr int kSlotBytes = 256;
inline constexpr uint8_t kEmptySlotByte = 0x7F;  // every byte of a never-filled slot
inline constexpr uint8_t kNotLoadedByte = 0xFF;  // a system-side byte not loaded yet

// The 32768-byte timbre store: bank b (1..2), slot s (1..64) at byte
// (b - 1) x 16384 + (s - 1) x 256. Bank 2 mirrors the module's timbre memory;
// bank 1 is the library bank.
struct TimbreStoreBlock {
  TimbreSlot slot[kBankCount * kSlotsPerBank];  // index (bank - 1) x 64 + slot - 1
};
static_assert(sizeof(TimbreStoreBlock) == 32768);
inline constexpr uint32_t kTimbreStoreBytes = sizeof(TimbreStoreBlock);

// ---- The system image ---------------------------------------------------------------

// A file's base name without extension, as a counted string of up to 15
// characters (16 bytes).
struct BaseName {
  uint8_t length;
  char chars[15];

  std::string_view text() const;       // the name, empty when none
  void assign(std::string_view name);  // takes at most 15 characters
};
static_assert(sizeof(BaseName) == 16);

inline constexpr int kProgramCount = 128;
inline constexpr int kSystemReservedBytes = 89;  // behind the system area; only copied
inline constexpr int kSystemBlockBytes = 23 + kSystemReservedBytes;  // 112

// The system-side image, fields in this order. Arrays are 0-based: part p is
// entry p - 1, rhythm key k is entry k - 24, program n is entry n.
struct SystemImage {
  uint8_t partProgram[kPartCount];               // program last chosen; entry 8 (rhythm) never sent
  PatchRecord patchMemory[kProgramCount];        // the module's program map
  PartSetup partSetup[kPartCount];               // patch temporary area, entry 8 the rhythm part
  SystemArea systemArea;                         // 23 bytes
  uint8_t systemReserved[kSystemReservedBytes];  // the 89 bytes behind it
  RhythmKey rhythmSetup[kRhythmKeyCount];        // keys 24..87
  BaseName bankFileName[kBankCount];             // .BNK last loaded into / saved from bank 1, 2
  BaseName systemFileName;                       // .MTS last loaded or saved; "DEFAULT"

  // Byte i (0..111) of the system area and the 89 bytes behind it.
  uint8_t& SystemAreaByte(int i);
  uint8_t SystemAreaByte(int i) const;
};
static_assert(sizeof(SystemImage) == 9 + 1024 + 144 + 23 + 89 + 256 + 32 + 16);

inline constexpr uint32_t kFileBufferBytes = 144 * 128;  // 144 records of 128 bytes
inline constexpr int kSendBufferBytes = 256;
inline constexpr int kReplyBufferBytes = 271;

// ---- The subsystem's state -------------------------------------------------------

struct MemoryImageState {
  SystemImage image{};
  // The one pointer through which every access to the timbre store goes;
  // taken from the PC's memory at start-up (AllocateTimbreStore).
  TimbreStoreBlock* TimbreStore = nullptr;
  TimbreSlot CurrentTimbre{};  // the timbre being edited, slot layout
  // 1 while CurrentTimbre holds the librarian's copy of a slot: the TIMBRE
  // menu shows its COPY prompt, the status panel "Copied", the cursor's entry
  // the copy's name.
  uint8_t TimbreCopied = 0;
  uint8_t FileBuffer[kFileBufferBytes]{};    // staging area for .BNK and .MTS files
  uint8_t SendBuffer[kSendBufferBytes]{};    // data of a DT1 block message
  uint8_t ReplyBuffer[kReplyBufferBytes]{};  // an RQ1 reply, used from index 1

  // The selections kept beside the image.
  uint8_t CurrentBank = 1;                // 1..2, the librarian's bank
  uint16_t CurrentSlot = 1;               // 1..64, the slot under the librarian's cursor
  uint8_t CurrentPart = 1;                // 1..8 the parts, 9 the rhythm part
  uint8_t BankPage[kBankCount] = {0, 0};  // 0..3: which 16 slots each bank view shows
  // Set when a new set-up was put into the image (defaults or a system file).
  uint8_t SystemLoaded = 0;
  // Set with SystemLoaded, cleared only when the timbres page has drawn both
  // banks anew: a set-up load given up later clears SystemLoaded, and must
  // not leave the page showing banks of before (or none at all).
  uint8_t BankViewsStale = 1;
};
extern MemoryImageState modelState;

// ---- Operations -----------------------------------------------------------------------

// Takes the 32768-byte timbre store from the PC's memory; false when no block
// that large is free. Called once at start-up.
bool AllocateTimbreStore();
// Gives the store back (shutdown); nothing happens when none is held.
void ReleaseTimbreStore();

// Puts the image into its empty state: file names empty, both bank pages 0,
// every system-side byte, CurrentTimbre, SendBuffer and ReplyBuffer FFh, every
// byte of the timbre store 7Fh. Needs the store.
void ClearMemoryImage();

// The data side of DEFAULT: the built-in set-up into the image, the store
// emptied (7Fh), bank names empty, systemFileName "DEFAULT", SystemLoaded 1.
// Sends nothing: the caller resets the module first (ResetTarget) where there
// is one, and sends the image.
void ResetToDefaults();

// The image's copy of the byte at module address `at`: a part set-up or
// rhythm key byte (area 03), a patch memory byte (05) or a system area byte
// (10); nullptr for any other address (the timbre temporary area, whose copy
// is CurrentTimbre, the timbre memory, the reset).
uint8_t* ImageByte(MtAddress at);

// Byte offset of slot (1..64) of bank (1..2) in the timbre store.
uint16_t SlotOffset(uint8_t bank, uint8_t slot);
// The slot itself.
TimbreSlot& StoreSlot(uint8_t bank, uint8_t slot);
// Byte `offset` (0..32767) of the timbre store.
uint8_t& StoreByte(uint16_t offset);
// A slot is in use when its byte 9 (the name's second character) is below 7Fh.
bool SlotInUse(uint8_t bank, uint8_t slot);
// The 10 characters at slot bytes 8..17 (the timbre name), as they stand.
std::string SlotName(uint8_t bank, uint8_t slot);

// The name of the timbre a PartSetup or PatchRecord chooses, 10 characters:
// groups 0 and 1 the preset name 64 x group + number, groups 2 and 3 the name
// of memory timbre (number mod 64) + 1 (bank 2). The pages add the "*" of a
// memory timbre themselves (TimbreIsMemory). A group above 3 or a preset number
// above 63 shows by the tables' rule for values out of range (model/tables.h).
std::string TimbreName(uint8_t group, uint8_t number);
inline bool TimbreIsMemory(uint8_t group) {
  return group == 2 || group == 3;
}

// The image records' byte access, the timbre store and its slots.
#include "model/memory_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "model/tables.h"
#include "platform/pc.h"

// Lets the records of modelState be reached both as named fields and as numbered bytes, and
// manages the block that holds the timbre banks. Each record's operator[] turns a byte number into
// its field; the larger records pass the remainder down to the records inside them, and a number
// outside the map ends in RecordIndexFault. ImageByte goes from a module address to such a byte,
// while the copy functions move whole timbres and slots through a staging buffer. Functions that
// touch a slot dereference TimbreStore, so AllocateTimbreStore has to succeed before they are
// called.
MemoryImageState modelState;

// ---- Byte i of each record --------------------------------------------------------
// Each const form reads through the other so that the byte map exists once.

void RecordIndexFault(const char* record, int i) {
  std::fprintf(stderr, "timbrist: byte %d of a %s record does not exist\n", i, record);
  // The accessors have no field to refer to for a bad number, so the program stops here instead of
  // returning.
  std::abort();
}

// Returns a reference so that one map serves reading and writing: FillRecord, for example, writes
// a whole patch through it with i from 0 to 7.
uint8_t& PatchRecord::operator[](int i) {
  switch (i) {
    case 0:
      return timbreGroup;
    case 1:
      return timbreNumber;
    case 2:
      return keyShift;
    case 3:
      return fineTune;
    case 4:
      return benderRange;
    case 5:
      return assignMode;
    case 6:
      return reverbSwitch;
    case 7:
      return reserved7;
    default:
      RecordIndexFault("patch", i);
  }
}
uint8_t PatchRecord::operator[](int i) const {
  // Casting const away is sound because the byte is only read and comes back by value, which
  // leaves the caller no way to write the record.
  return const_cast<PatchRecord&>(*this)[i];
}

uint8_t& PartSetup::operator[](int i) {
  switch (i) {
    case 8:
      return outputLevel;
    case 9:
      return panpot;
    default:
      // The embedded patch comes first and keeps its own numbering, so byte 4 of a part is its
      // patch's benderRange.
      if (i >= 0 && i < 8) return patch[i];
      // The reserved bytes are mapped too, so that a loop over sizeof(PartSetup) passes without a
      // fault.
      if (i >= 10 && i < 16) return reserved10[i - 10];
      RecordIndexFault("part set-up", i);
  }
}
uint8_t PartSetup::operator[](int i) const {
  return const_cast<PartSetup&>(*this)[i];
}

uint8_t& SystemArea::operator[](int i) {
  switch (i) {
    case 0:
      return masterTune;
    case 1:
      return reverbMode;
    case 2:
      return reverbTime;
    case 3:
      return reverbLevel;
    case 22:
      return masterVolume;
    default:
      // Two arrays with one entry per part lie between reverbLevel and masterVolume: byte 15 is
      // midiChannel[2], which belongs to part 3.
      if (i >= 4 && i < 13) return partialReserve[i - 4];
      if (i >= 13 && i < 22) return midiChannel[i - 13];
      RecordIndexFault("system area", i);
  }
}
uint8_t SystemArea::operator[](int i) const {
  return const_cast<SystemArea&>(*this)[i];
}

uint8_t& RhythmKey::operator[](int i) {
  switch (i) {
    case 0:
      return timbre;
    case 1:
      return outputLevel;
    case 2:
      return panpot;
    case 3:
      return reverbSwitch;
    default:
      RecordIndexFault("rhythm key", i);
  }
}
uint8_t RhythmKey::operator[](int i) const {
  return const_cast<RhythmKey&>(*this)[i];
}

uint8_t& TimbreCommon::operator[](int i) {
  switch (i) {
    case 10:
      return structure12;
    case 11:
      return structure34;
    case 12:
      return partialMute;
    case 13:
      return envMode;
    default:
      // Negative numbers also reach the default case, so both bounds are tested before name is
      // indexed.
      if (i >= 0 && i < 10) return name[i];
      RecordIndexFault("timbre common", i);
  }
}
uint8_t TimbreCommon::operator[](int i) const {
  return const_cast<TimbreCommon&>(*this)[i];
}

uint8_t& PartialParams::operator[](int i) {
  switch (i) {
    case 0:
      return wgPitchCoarse;
    case 1:
      return wgPitchFine;
    case 2:
      return wgPitchKeyFollow;
    case 3:
      return wgPitchBenderSwitch;
    case 4:
      return wgWaveform;
    case 5:
      return wgPcmWave;
    case 6:
      return wgPulseWidth;
    case 7:
      return wgPulseWidthVeloSens;
    case 8:
      return pitchEnvDepth;
    case 9:
      return pitchEnvVeloSens;
    case 10:
      return pitchEnvTimeKeyFollow;
    // Stacked cases cover one array and subtract the number of its first byte: byte 13 is
    // pitchEnvTime[2].
    case 11:
    case 12:
    case 13:
    case 14:
      return pitchEnvTime[i - 11];
    case 15:
    case 16:
    case 17:
      return pitchEnvLevel[i - 15];
    case 18:
      return pitchEnvSustainLevel;
    case 19:
      return pitchEnvEndLevel;
    case 20:
      return pitchLfoRate;
    case 21:
      return pitchLfoDepth;
    case 22:
      return pitchLfoModSens;
    case 23:
      return tvfCutoff;
    case 24:
      return tvfResonance;
    case 25:
      return tvfKeyFollow;
    case 26:
      return tvfBiasPoint;
    case 27:
      return tvfBiasLevel;
    case 28:
      return tvfEnvDepth;
    case 29:
      return tvfEnvVeloSens;
    case 30:
      return tvfEnvDepthKeyFollow;
    case 31:
      return tvfEnvTimeKeyFollow;
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
      return tvfEnvTime[i - 32];
    case 37:
    case 38:
    case 39:
      return tvfEnvLevel[i - 37];
    case 40:
      return tvfEnvSustainLevel;
    case 41:
      return tvaLevel;
    case 42:
      return tvaVeloSens;
    case 43:
      return tvaBiasPoint1;
    case 44:
      return tvaBiasLevel1;
    case 45:
      return tvaBiasPoint2;
    case 46:
      return tvaBiasLevel2;
    case 47:
      return tvaEnvTimeKeyFollow;
    case 48:
      return tvaEnvTimeVeloFollow;
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
      return tvaEnvTime[i - 49];
    case 54:
    case 55:
    case 56:
      return tvaEnvLevel[i - 54];
    case 57:
      return tvaEnvSustainLevel;
    default:
      RecordIndexFault("partial", i);
  }
}
uint8_t PartialParams::operator[](int i) const {
  return const_cast<PartialParams&>(*this)[i];
}

uint8_t& TimbreRecord::operator[](int i) {
  // The range is tested before the division: byte 246 would otherwise select partial (246 - 14) /
  // 58 = 4, one past the last.
  if (i < 0 || i >= kTimbreBytes) RecordIndexFault("timbre", i);
  if (i < kTimbreCommonBytes) return common[i];
  // Byte 100 lies 86 bytes behind the common block: 86 / 58 selects partial[1], and 86 % 58 = 28
  // its tvfEnvDepth.
  int p = (i - kTimbreCommonBytes) / kPartialBytes;
  return partial[p][(i - kTimbreCommonBytes) % kPartialBytes];
}
uint8_t TimbreRecord::operator[](int i) const {
  return const_cast<TimbreRecord&>(*this)[i];
}

// A slot holds a timbre together with the exclusive message around it: eight bytes in front, then
// the timbre, then checksum and end byte. ReceiveBank relies on this when it copies a reply
// straight into a slot.
uint8_t& TimbreSlot::operator[](int i) {
  switch (i) {
    case 0:
      return exclusiveStart;
    case 1:
      return maker;
    case 2:
      return deviceId;
    case 3:
      return modelId;
    case 4:
      return command;
    case 5:
    case 6:
    case 7:
      return address[i - 5];
    case 254:
      return checksum;
    case 255:
      return exclusiveEnd;
    default:
      if (i >= kSlotTimbreByte && i < kSlotTimbreByte + kTimbreBytes)
        return timbre[i - kSlotTimbreByte];
      RecordIndexFault("timbre slot", i);
  }
}
uint8_t TimbreSlot::operator[](int i) const {
  return const_cast<TimbreSlot&>(*this)[i];
}

// The system block is longer than SystemArea; bytes from 23 on fall into systemReserved, so byte
// 25 is systemReserved[2].
uint8_t& SystemImage::SystemAreaByte(int i) {
  if (i < 0 || i >= kSystemBlockBytes) RecordIndexFault("system block", i);
  if (i < static_cast<int>(sizeof(SystemArea))) return systemArea[i];
  return systemReserved[i - static_cast<int>(sizeof(SystemArea))];
}
uint8_t SystemImage::SystemAreaByte(int i) const {
  return const_cast<SystemImage&>(*this).SystemAreaByte(i);
}

// The pointer leads into the live image, so a write through it changes the record at once. Callers
// must expect nullptr for offsets outside the records and for areas not handled here, the timbre
// areas among them.
uint8_t* ImageByte(MtAddress at) {
  SystemImage& image = modelState.image;
  // The inverse of MemoryAddress for the areas the image mirrors byte for
  // byte: the record sizes are those of the image's records.
  const unsigned rhythmStart = MemoryAddress(ImageArea::RhythmKey, kFirstRhythmKey).offset;
  const unsigned offset = at.offset;
  switch (at.area) {
    case kAreaPatchTemporary:
      // Part set-ups and rhythm keys share one area, and the start of the rhythm setup at 144
      // separates them.
      if (offset < rhythmStart) {
        if (offset >= kPartCount * sizeof(PartSetup)) return nullptr;
        return &image.partSetup[offset / sizeof(PartSetup)][offset % sizeof(PartSetup)];
      }
      if (offset - rhythmStart >= kRhythmKeyCount * sizeof(RhythmKey)) return nullptr;
      // Offset 150 is 6 bytes into the rhythm setup, which gives rhythmSetup[1], byte 2: the
      // panpot of key 25.
      return &image.rhythmSetup[(offset - rhythmStart) / sizeof(RhythmKey)]
                               [(offset - rhythmStart) % sizeof(RhythmKey)];
    case kAreaPatchMemory:
      if (offset >= kProgramCount * sizeof(PatchRecord)) return nullptr;
      return &image.patchMemory[offset / sizeof(PatchRecord)][offset % sizeof(PatchRecord)];
    case kAreaSystem:
      if (offset >= sizeof(SystemArea)) return nullptr;
      return &image.systemArea[static_cast<int>(offset)];
    default:
      return nullptr;
  }
}

// ---- Whole records ---------------------------------------------------------------
// The fields of a timbre's records and of a slot in byte order: the same order
// as the byte maps above (a test holds them to it). A visitor takes each field,
// a byte or an array of bytes. The walks are inlined into each copy, so that
// the visitor's position stays in a register, and the bytes pass through a
// buffer on the stack, which no field can share memory with: the compiler is
// free to join neighbouring fields' moves into wide ones.

namespace {

template <class Common, class F>
[[gnu::always_inline]] inline void ForEachCommonField(Common& c, F& f) {
  // The comma operator evaluates from left to right, which guarantees the byte order; as arguments
  // of a single call the fields could be visited in any order.
  f(c.name), f(c.structure12), f(c.structure34), f(c.partialMute), f(c.envMode);
}

template <class Partial, class F>
[[gnu::always_inline]] inline void ForEachPartialField(Partial& p, F& f) {
  // Adding, removing or moving a field means changing this list and PartialParams::operator[]
  // together, or whole copies and single-byte access would disagree.
  f(p.wgPitchCoarse), f(p.wgPitchFine), f(p.wgPitchKeyFollow), f(p.wgPitchBenderSwitch);
  f(p.wgWaveform), f(p.wgPcmWave), f(p.wgPulseWidth), f(p.wgPulseWidthVeloSens);
  f(p.pitchEnvDepth), f(p.pitchEnvVeloSens), f(p.pitchEnvTimeKeyFollow), f(p.pitchEnvTime);
  f(p.pitchEnvLevel), f(p.pitchEnvSustainLevel), f(p.pitchEnvEndLevel);
  f(p.pitchLfoRate), f(p.pitchLfoDepth), f(p.pitchLfoModSens);
  f(p.tvfCutoff), f(p.tvfResonance), f(p.tvfKeyFollow), f(p.tvfBiasPoint), f(p.tvfBiasLevel);
  f(p.tvfEnvDepth), f(p.tvfEnvVeloSens), f(p.tvfEnvDepthKeyFollow), f(p.tvfEnvTimeKeyFollow);
  f(p.tvfEnvTime), f(p.tvfEnvLevel), f(p.tvfEnvSustainLevel);
  f(p.tvaLevel), f(p.tvaVeloSens), f(p.tvaBiasPoint1), f(p.tvaBiasLevel1), f(p.tvaBiasPoint2);
  f(p.tvaBiasLevel2), f(p.tvaEnvTimeKeyFollow), f(p.tvaEnvTimeVeloFollow);
  f(p.tvaEnvTime), f(p.tvaEnvLevel), f(p.tvaEnvSustainLevel);
}

template <class Timbre, class F>
[[gnu::always_inline]] inline void ForEachTimbreField(Timbre& t, F& f) {
  ForEachCommonField(t.common, f);
  // The visitor is passed by reference, so its position carries on from the common block through
  // each partial.
  for (auto& partial : t.partial) ForEachPartialField(partial, f);
}

template <class Slot, class F>
[[gnu::always_inline]] inline void ForEachSlotField(Slot& s, F& f) {
  // The walk covers 8 + 246 + 2 = 256 bytes, the exact size of the buffers that the slot copies
  // use.
  f(s.exclusiveStart), f(s.maker), f(s.deviceId), f(s.modelId), f(s.command), f(s.address);
  ForEachTimbreField(s.timbre, f);
  f(s.checksum), f(s.exclusiveEnd);
}

// Fills fields from a run of bytes, in turn.
struct FromBytes {
  // The next byte to take; it moves on by one per byte, so the visitor itself does not check for
  // the end of the run.
  const uint8_t* at;
  void operator()(uint8_t& field) { field = *at++; }
  // Taking the array by reference keeps its length N, so the position advances by the field's full
  // size.
  template <size_t N>
  void operator()(uint8_t (&field)[N]) {
    for (uint8_t& b : field) b = *at++;
  }
};

// Writes fields to a run of bytes, in turn.
struct ToBytes {
  uint8_t* at;
  // The const parameter lets the same walks run over a const record when it is being read out.
  void operator()(const uint8_t& field) { *at++ = field; }
  template <size_t N>
  void operator()(const uint8_t (&field)[N]) {
    for (uint8_t b : field) *at++ = b;
  }
};

}  // namespace

// The span's fixed extent makes the length part of the type, so no length check is needed here.
void CopyFromBytes(TimbreRecord& to, std::span<const uint8_t, kTimbreBytes> from) {
  uint8_t staged[kTimbreBytes];
  // The source is read completely before the first field is written, so it may even overlap the
  // record being filled.
  std::copy_n(from.data(), kTimbreBytes, staged);
  FromBytes f{staged};
  ForEachTimbreField(to, f);
}

void CopyToBytes(const TimbreRecord& from, std::span<uint8_t, kTimbreBytes> to) {
  uint8_t staged[kTimbreBytes];
  ToBytes f{staged};
  ForEachTimbreField(from, f);
  std::copy_n(staged, kTimbreBytes, to.data());
}

// The message bytes around the timbre are copied as they come; the checksum is neither tested nor
// computed again.
void CopyFromBytes(TimbreSlot& to, std::span<const uint8_t, 256> from) {
  uint8_t staged[256];
  std::copy_n(from.data(), 256, staged);
  FromBytes f{staged};
  ForEachSlotField(to, f);
}

void CopyToBytes(const TimbreSlot& from, std::span<uint8_t, 256> to) {
  uint8_t staged[256];
  ToBytes f{staged};
  ForEachSlotField(from, f);
  // The destination is written only after the whole slot has been gathered.
  std::copy_n(staged, 256, to.data());
}

// ---- Base names ---------------------------------------------------------------------

std::string_view BaseName::text() const {
  // The stored length is limited to the array, so a length byte that is too large cannot make the
  // view run past chars. The view points into this object and is valid only as long as it is.
  return std::string_view(chars, length < sizeof(chars) ? length : sizeof(chars));
}

void BaseName::assign(std::string_view name) {
  // A name that is too long is cut to the array's size without notice.
  length = static_cast<uint8_t>(name.size() < sizeof(chars) ? name.size() : sizeof(chars));
  // The rest is filled with zeros, so nothing of a longer earlier name remains behind the new one.
  for (std::size_t i = 0; i < sizeof(chars); ++i) chars[i] = i < length ? name[i] : '\0';
}

// ---- The timbre store ---------------------------------------------------------------

bool AllocateTimbreStore() {
  // A repeated call keeps the existing store and its contents.
  if (modelState.TimbreStore != nullptr) return true;
  void* block = pc::GetMem(kTimbreStoreBytes);
  // On failure TimbreStore stays null, so the call can be made again later.
  if (block == nullptr) return false;
  modelState.TimbreStore = ::new (block) TimbreStoreBlock{};
  return true;
}

void ReleaseTimbreStore() {
  if (modelState.TimbreStore == nullptr) return;
  pc::FreeMem(modelState.TimbreStore, kTimbreStoreBytes);
  // Clearing the pointer makes a second release harmless and lets AllocateTimbreStore create a new
  // block.
  modelState.TimbreStore = nullptr;
}

// Banks and slots count from 1. Bank 2, slot 3 starts at 64 x 256 + 2 x 256 = 16896, an offset
// that StoreByte takes apart again into slot index 66, byte 0.
uint16_t SlotOffset(uint8_t bank, uint8_t slot) {
  return static_cast<uint16_t>((bank - 1) * kSlotsPerBank * kSlotBytes + (slot - 1) * kSlotBytes);
}

// Returns the slot itself, not a copy; bank and slot must both be at least 1, since each is
// reduced by one for the index.
TimbreSlot& StoreSlot(uint8_t bank, uint8_t slot) {
  return modelState.TimbreStore->slot[(bank - 1) * kSlotsPerBank + (slot - 1)];
}

uint8_t& StoreByte(uint16_t offset) {
  return modelState.TimbreStore->slot[offset / kSlotBytes][offset % kSlotBytes];
}

bool SlotInUse(uint8_t bank, uint8_t slot) {
  // Byte 9 is the second character of the timbre's name. Clearing the store fills each slot with
  // kEmptySlotByte, so a cleared slot fails this test.
  return StoreSlot(bank, slot)[9] < kEmptySlotByte;
}

std::string SlotName(uint8_t bank, uint8_t slot) {
  const TimbreSlot& s = StoreSlot(bank, slot);
  // The name keeps its full ten characters, trailing blanks included.
  std::string name(sizeof(s.timbre.common.name), ' ');
  for (std::size_t i = 0; i < name.size(); ++i)
    name[i] = static_cast<char>(s.timbre.common.name[i]);
  return name;
}

std::string TimbreName(uint8_t group, uint8_t number) {
  // Out-of-range bytes clamp like every table lookup: a group above 3 is a
  // memory timbre group, a preset number above 63 the group's last timbre.
  if (group > 3) group = 3;
  // Memory timbres count from 0 in a patch but from 1 in the bank, and larger numbers wrap: 70
  // gives 70 % 64 + 1 = slot 7.
  if (TimbreIsMemory(group)) return SlotName(2, static_cast<uint8_t>(number % kSlotsPerBank + 1));
  int n = number < kSlotsPerBank ? number : kSlotsPerBank - 1;
  // The preset names stand in one table, 64 to a group: group 1, number 4 is entry 68.
  return std::string(TableEntry(PresetTimbreNames, kSlotsPerBank * group + n));
}

// The MT-32's memory as data sets reach it: every record of the address space
// that the program mirrors (part set-ups, rhythm keys, the parts' timbre
// temporary areas, patch memory, timbre memory, the system area), byte by
// byte, with a mark for each byte a message has written.
//
// A data set writes its bytes at consecutive addresses, counted in 7-bit
// steps (03 00 7F is followed by 03 01 00), so one message may run from one
// record into the next and from one block of an area into the next, as far as
// the module has addresses. Timbre memory keeps a timbre every 256 address
// steps: the ten steps behind each timbre take bytes and keep none.
//
// A part's timbre temporary area may take one timbre after the other, as a
// song loads the timbres it plays: each time all of its 246 bytes have been
// written since the last such time, the timbre as it stands is kept aside,
// with the message that completed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/addresses.h"
#include "model/memory_image.h"

// One run of equal records in the address space.
struct ModuleRegion {
  ImageArea item;  // the records of the image these addresses hold
  unsigned first;  // the number of the first record (MemoryAddress's numbering)
  unsigned count;  // records
  unsigned bytes;  // bytes of a record
};

// The module's regions, in address order.
inline constexpr ModuleRegion kModuleRegions[6] = {
    {ImageArea::PartSetup, 1, kPartCount, sizeof(PartSetup)},
    {ImageArea::RhythmKey, kFirstRhythmKey, kRhythmKeyCount, sizeof(RhythmKey)},
    {ImageArea::TimbreTemporary, 1, 8, kTimbreBytes},
    {ImageArea::PatchMemory, 0, kProgramCount, sizeof(PatchRecord)},
    {ImageArea::MemoryTimbre, 1, kSlotsPerBank, kTimbreBytes},
    {ImageArea::SystemArea, 0, 1, sizeof(SystemArea)},
};

// Records and bytes of all regions.
inline constexpr size_t kModuleRecords = [] {
  size_t n = 0;
  for (const ModuleRegion& r : kModuleRegions) n += r.count;
  return n;
}();
inline constexpr size_t kModuleBytes = [] {
  size_t n = 0;
  for (const ModuleRegion& r : kModuleRegions) n += size_t{r.count} * r.bytes;
  return n;
}();

// A timbre that a part's timbre temporary area held whole.
struct CompletedTimbre {
  unsigned part = 0;  // 1..8
  size_t writer = 0;  // the message that completed it: its place in the file
  std::array<uint8_t, kTimbreBytes> bytes{};
};

class ModuleMemory {
 public:
  struct Written {
    size_t stored = 0;   // bytes kept
    size_t outside = 0;  // bytes at addresses the module does not have
    bool setUp = false;  // some went to part set-ups, rhythm keys, patch memory or the system area
  };

  ModuleMemory();

  // The data bytes of one data set, the first at `address` (three 7-bit
  // bytes, high first); `writer` is its place in the file.
  Written Write(const uint8_t address[3], const uint8_t* data, size_t count, size_t writer) {
    const uint32_t at = (uint32_t{address[0]} << 14) | (uint32_t{address[1]} << 7) | address[2];
    // A stream of a message a parameter writes one record after the other: a
    // message inside the record the last one wrote to needs no search.
    if (at - recent_.start < recent_.bytes && count <= recent_.bytes - (at - recent_.start)) {
      Written w;
      w.stored = Keep(recent_.byteBase + (at - recent_.start), recent_.record, data, count, writer);
      w.setUp = recent_.setUp;
      anyWritten_ = anyWritten_ || w.stored;
      return w;
    }
    return WriteAnywhere(at, data, count, writer);
  }
  // Nothing written any more, as after the module's reset. The timbres the
  // temporary areas completed before it stay.
  void Clear();

  bool AnyWritten() const { return anyWritten_; }
  // Byte `index` of record `number` of `item`, and whether a message wrote it.
  uint8_t Byte(ImageArea item, unsigned number, unsigned index) const;
  const uint8_t* Record(ImageArea item, unsigned number) const {
    return &value_[ByteIndex(item, number, 0)];
  }
  bool IsWritten(ImageArea item, unsigned number, unsigned index) const;
  // How many bytes of the record were written, and where the earliest message
  // that wrote one of them stands in the file (SIZE_MAX: none did).
  unsigned WrittenBytes(ImageArea item, unsigned number) const;
  size_t FirstWriter(ImageArea item, unsigned number) const;
  // The latest message that wrote a byte of the record (SIZE_MAX: none did).
  size_t LastWriter(ImageArea item, unsigned number) const;
  // The timbres the parts' temporary areas held whole, in the order the
  // stream completed them.
  const std::vector<CompletedTimbre>& Completed() const { return completed_; }
  // Bytes written to a part's temporary area since it last held a whole
  // timbre (or since the start or a reset).
  unsigned FreshTemporaryBytes(unsigned part) const { return freshCount_[part - 1]; }

 private:
  size_t RecordIndex(ImageArea item, unsigned number) const;
  Written WriteAnywhere(uint32_t at, const uint8_t* data, size_t count, size_t writer);
  // The bytes of one record a data set writes: kept, marked, counted.
  size_t Keep(size_t first, size_t record, const uint8_t* data, size_t n, size_t writer) {
    if (n == 1) {  // a message a parameter
      value_[first] = data[0];
      writtenBytes_[record] += !written_[first];
      written_[first] = 1;
    } else {
      KeepRun(first, record, data, n);
    }
    if (writer < firstWriter_[record]) firstWriter_[record] = writer;
    lastWriter_[record] = writer;
    if (record - kTemporaryRecord < 8) KeepTemporary(first, record, n, writer);
    return n;
  }
  void KeepRun(size_t first, size_t record, const uint8_t* data, size_t n);
  // The marks of the bytes written to a temporary area since it was last
  // whole; a timbre kept aside when it is whole again.
  void KeepTemporary(size_t first, size_t record, size_t n, size_t writer);
  size_t ByteIndex(ImageArea item, unsigned number, unsigned index) const;

  // Held in the object, not behind pointers, so that storing a byte leaves
  // the compiler nothing to load again.
  std::array<uint8_t, kModuleBytes> value_{}, written_{};        // a byte each of every record
  std::array<unsigned, kModuleRecords> writtenBytes_{};          // a count each record
  std::array<size_t, kModuleRecords> firstWriter_, lastWriter_;  // file offsets each record
  // The temporary areas' records follow the part set-ups and rhythm keys.
  static constexpr size_t kTemporaryRecord = kModuleRegions[0].count + kModuleRegions[1].count;
  std::array<uint8_t, 8 * kTimbreBytes> fresh_{};  // a mark each byte of the temporary areas
  std::array<unsigned, 8> freshCount_{};
  std::vector<CompletedTimbre> completed_;
  bool anyWritten_ = false;
  // The record written last: its linear address, kept bytes, first byte and
  // number in the arrays, and whether it is of the set-up.
  struct Recent {
    uint32_t start = UINT32_MAX;
    uint32_t bytes = 0;
    size_t byteBase = 0, record = 0;
    bool setUp = false;
  } recent_;
};

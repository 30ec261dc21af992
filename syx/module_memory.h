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
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
  // Nothing written any more, as after the module's reset.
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
    return n;
  }
  void KeepRun(size_t first, size_t record, const uint8_t* data, size_t n);
  size_t ByteIndex(ImageArea item, unsigned number, unsigned index) const;

  // Held in the object, not behind pointers, so that storing a byte leaves
  // the compiler nothing to load again.
  std::array<uint8_t, kModuleBytes> value_{}, written_{};  // a byte each of every record
  std::array<unsigned, kModuleRecords> writtenBytes_{};    // a count each record
  std::array<size_t, kModuleRecords> firstWriter_;         // a file offset each record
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

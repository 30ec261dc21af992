// The module's mirrored memory, written as data sets write it.
#include "syx/module_memory.h"

#include <algorithm>

#include "model/memory_image.h"
#include "syx/byte_runs.h"

namespace {

constexpr size_t kNoWriter = SIZE_MAX;
constexpr uint32_t kAddressSpace = 1u << 21;  // three 7-bit address bytes

constexpr uint32_t Linear(MtAddress a) {
  return (uint32_t{a.area} << 14) | a.offset;
}

// Where a region lies in the address space and in the byte arrays.
struct Placement {
  uint32_t start = 0;  // linear address of its first byte
  uint32_t step = 0;   // address steps from one record to the next
  // 2^32 / step, rounded up: (rel * inverse) >> 32 is rel / step for every
  // address of the space (rel * step < 2^32), by a multiplication.
  uint64_t inverse = 0;
  uint32_t extent = 0;  // address steps of the whole region, the last record's gap included
  size_t byteBase = 0, recordBase = 0;
};

struct Layout {
  Placement at[std::size(kModuleRegions)];
  size_t bytes = 0, records = 0;
};

constexpr Layout MakeLayout() {
  Layout l;
  for (size_t r = 0; r < std::size(kModuleRegions); ++r) {
    const ModuleRegion& region = kModuleRegions[r];
    Placement& p = l.at[r];
    p.start = Linear(MemoryAddress(region.item, region.first, 0));
    p.step = region.count > 1 ? Linear(MemoryAddress(region.item, region.first + 1, 0)) - p.start
                              : region.bytes;
    p.extent = p.step * region.count;
    p.inverse = ((uint64_t{1} << 32) + p.step - 1) / p.step;
    p.byteBase = l.bytes;
    p.recordBase = l.records;
    l.bytes += size_t{region.bytes} * region.count;
    l.records += region.count;
  }
  return l;
}

// Worked out by the compiler.
constexpr Layout kLayout = MakeLayout();
static_assert([] {
  for (const Placement& p : kLayout.at)
    if (uint64_t{kAddressSpace} * p.step >= uint64_t{1} << 32) return false;
  return true;
}());

const Layout& TheLayout() {
  return kLayout;
}

// The first region of each area (the high address byte), or -1: no region
// runs from one area into the next.
struct AreaRegions {
  int8_t first[128];
};
constexpr AreaRegions MakeAreaRegions() {
  AreaRegions a{};
  for (int8_t& f : a.first) f = -1;
  for (size_t r = std::size(kModuleRegions); r-- > 0;)
    a.first[kLayout.at[r].start >> 14] = static_cast<int8_t>(r);
  return a;
}
constexpr AreaRegions kAreaRegions = MakeAreaRegions();

// The region holding a linear address, or -1.
int RegionAt(const Layout& l, uint32_t address) {
  const uint32_t area = address >> 14;
  for (int r = kAreaRegions.first[area];
       r >= 0 && r < static_cast<int>(std::size(kModuleRegions)) && l.at[r].start >> 14 == area;
       ++r)
    if (address >= l.at[r].start && address - l.at[r].start < l.at[r].extent) return r;
  return -1;
}

int RegionOf(ImageArea item) {
  for (size_t r = 0; r < std::size(kModuleRegions); ++r)
    if (kModuleRegions[r].item == item) return static_cast<int>(r);
  return -1;
}

}  // namespace

static_assert(kModuleRegions[2].item == ImageArea::TimbreTemporary);

ModuleMemory::ModuleMemory() {
  firstWriter_.fill(kNoWriter);
  lastWriter_.fill(kNoWriter);
}

void ModuleMemory::Clear() {
  std::fill(written_.begin(), written_.end(), 0);
  std::fill(writtenBytes_.begin(), writtenBytes_.end(), 0);
  std::fill(firstWriter_.begin(), firstWriter_.end(), kNoWriter);
  std::fill(lastWriter_.begin(), lastWriter_.end(), kNoWriter);
  fresh_.fill(0);
  freshCount_.fill(0);
  anyWritten_ = false;
}

void ModuleMemory::KeepTemporary(size_t first, size_t record, size_t n, size_t writer) {
  const size_t part = record - kTemporaryRecord;
  const size_t recordByte = TheLayout().at[2].byteBase + part * kTimbreBytes;
  uint8_t* fresh = fresh_.data() + (first - recordByte) + part * kTimbreBytes;
  freshCount_[part] += static_cast<unsigned>(n - syxscan::SumOfBytes(fresh, n));  // marks 0 and 1
  std::fill_n(fresh, n, uint8_t{1});
  if (freshCount_[part] < kTimbreBytes) return;
  CompletedTimbre& t = completed_.emplace_back();
  t.part = static_cast<unsigned>(part + 1);
  t.writer = writer;
  std::copy_n(value_.data() + recordByte, kTimbreBytes, t.bytes.begin());
  std::fill_n(fresh_.data() + part * kTimbreBytes, kTimbreBytes, uint8_t{0});
  freshCount_[part] = 0;
}

void ModuleMemory::KeepRun(size_t first, size_t record, const uint8_t* data, size_t n) {
  uint8_t* value = value_.data() + first;
  uint8_t* written = written_.data() + first;
  std::copy_n(data, n, value);
  const unsigned fresh =
      static_cast<unsigned>(n - syxscan::SumOfBytes(written, n));  // marks 0 and 1
  std::fill_n(written, n, uint8_t{1});
  writtenBytes_[record] += fresh;
}

ModuleMemory::Written ModuleMemory::WriteAnywhere(uint32_t at, const uint8_t* data, size_t count,
                                                  size_t writer) {
  Written w;
  const Layout& l = TheLayout();
  size_t i = 0;
  while (i < count) {
    const int r = at < kAddressSpace ? RegionAt(l, at) : -1;
    if (r < 0) {
      ++w.outside, ++i, ++at;
      continue;
    }
    const ModuleRegion& region = kModuleRegions[r];
    const Placement& p = l.at[r];
    const bool setUp =
        region.item != ImageArea::TimbreTemporary && region.item != ImageArea::MemoryTimbre;
    w.setUp = w.setUp || setUp;
    const uint32_t rel = at - p.start;
    uint32_t record = static_cast<uint32_t>((rel * p.inverse) >> 32), index = rel - record * p.step;
    // Through the region's records, up to its end or the message's.
    for (; i < count && record < region.count; ++record, index = 0) {
      if (index < region.bytes) {
        const size_t n = std::min<size_t>(count - i, region.bytes - index);
        const size_t recordByte = p.byteBase + size_t{record} * region.bytes;
        w.stored += Keep(recordByte + index, p.recordBase + record, data + i, n, writer);
        recent_ = {at - index, region.bytes, recordByte, p.recordBase + record, setUp};
        i += n, at += static_cast<uint32_t>(n), index += static_cast<uint32_t>(n);
      }
      // The gap behind a memory timbre takes bytes and keeps none.
      const size_t gap = std::min<size_t>(count - i, p.step - index);
      i += gap, at += static_cast<uint32_t>(gap);
    }
  }
  anyWritten_ = anyWritten_ || w.stored;
  return w;
}

size_t ModuleMemory::RecordIndex(ImageArea item, unsigned number) const {
  const int r = RegionOf(item);
  return TheLayout().at[r].recordBase + (number - kModuleRegions[r].first);
}

size_t ModuleMemory::ByteIndex(ImageArea item, unsigned number, unsigned index) const {
  const int r = RegionOf(item);
  const ModuleRegion& region = kModuleRegions[r];
  return TheLayout().at[r].byteBase + size_t{number - region.first} * region.bytes + index;
}

uint8_t ModuleMemory::Byte(ImageArea item, unsigned number, unsigned index) const {
  return value_[ByteIndex(item, number, index)];
}

bool ModuleMemory::IsWritten(ImageArea item, unsigned number, unsigned index) const {
  return written_[ByteIndex(item, number, index)];
}

unsigned ModuleMemory::WrittenBytes(ImageArea item, unsigned number) const {
  return writtenBytes_[RecordIndex(item, number)];
}

size_t ModuleMemory::FirstWriter(ImageArea item, unsigned number) const {
  return firstWriter_[RecordIndex(item, number)];
}

size_t ModuleMemory::LastWriter(ImageArea item, unsigned number) const {
  return lastWriter_[RecordIndex(item, number)];
}

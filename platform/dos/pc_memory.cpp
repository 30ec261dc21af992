// Memory blocks from the PC's fixed heap.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/machine.h"

namespace pc {

namespace {
constexpr uint32_t kParagraph = 16;
// Rounds up to whole paragraphs but returns bytes, not a count: 1 gives 16, 17 gives 32.
uint32_t Paragraphs(uint32_t bytes) {
  return (bytes + kParagraph - 1) / kParagraph * kParagraph;
}
}  // namespace

ZeroedBytes::ZeroedBytes(size_t bytes)
    : block(static_cast<uint8_t*>(std::calloc(bytes, 1)), std::free), count(bytes) {
  if (!block) throw std::bad_alloc();
}

ZeroedBytes::ZeroedBytes(const ZeroedBytes& other) : ZeroedBytes(other.count) {
  std::copy_n(other.data(), count, data());
}

ZeroedBytes& ZeroedBytes::operator=(const ZeroedBytes& other) {
  // The copy is complete before anything is replaced, so a failed allocation leaves the old
  // contents intact.
  if (this != &other) *this = ZeroedBytes(other);
  return *this;
}

void* GetMem(uint32_t bytes) {
  Heap& heap = TheMachine().heap;
  // A request for 0 bytes still takes one paragraph; FreeMem repeats this rounding to find the
  // block's size.
  const uint32_t size = Paragraphs(std::max<uint32_t>(bytes, 1));
  heap.largestAsked = std::max(heap.largestAsked, bytes);
  for (auto it = heap.freeList.begin(); it != heap.freeList.end(); ++it) {
    if (it->second < size) continue;
    const uint32_t offset = it->first;
    // Carving from the front keeps the list in offset order: 20 bytes from {0, 64} returns offset
    // 0 and leaves {32, 32}.
    it->first += size;
    it->second -= size;
    if (it->second == 0) heap.freeList.erase(it);
    heap.lowestLargestFree = std::min(heap.lowestLargestFree, MaxAvail());
    return heap.arena.data() + offset;
  }
  ++heap.refused;
  return nullptr;
}

// No size is stored with a block, so the caller must pass the byte count it gave GetMem.
void FreeMem(void* block, uint32_t bytes) {
  if (!block) return;
  Heap& heap = TheMachine().heap;
  const auto* p = static_cast<const uint8_t*>(block);
  if (p < heap.arena.data() || p >= heap.arena.data() + heap.arena.size()) return;
  const uint32_t offset = static_cast<uint32_t>(p - heap.arena.data());
  const uint32_t size = Paragraphs(std::max<uint32_t>(bytes, 1));
  auto& list = heap.freeList;
  // Size 0 sorts before any real entry at that offset, giving the insertion point that keeps the
  // list ordered.
  auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(offset, 0u));
  it = list.insert(it, {offset, size});
  // Join with the neighbours on both sides.
  if (it + 1 != list.end() && it->first + it->second == (it + 1)->first) {
    // With {0, 16} and {32, 16} free, releasing 16 bytes at 16 first makes {16, 32}, then {0, 48}.
    it->second += (it + 1)->second;
    list.erase(it + 1);
  }
  if (it != list.begin() && (it - 1)->first + (it - 1)->second == it->first) {
    (it - 1)->second += it->second;
    list.erase(it);
  }
}

uint32_t MaxAvail() {
  uint32_t largest = 0;
  for (const auto& [offset, size] : TheMachine().heap.freeList) largest = std::max(largest, size);
  return largest;
}

}  // namespace pc

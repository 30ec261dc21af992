// Showing a page from the page cache: the whole-screen partial page (its
// RestoreUnder and its two boxed titles) against memcpy of the same pixels,
// measured in the same run. The ratio of the two times is the cost of the
// page cache over a plain copy of the screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench_pages.h"
#include "platform/bgi/display.h"

namespace {

using bench::BuildPagesOn;

const char* const kAdapters[] = {"vga", "cga", "herc"};

void BM_ShowPartialPage(benchmark::State& state) {
  BuildPagesOn(kAdapters[state.range(0)]);
  for (auto _ : state) {
    ShowPartialPage();
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          pc::TheDisplay().pixels.size());
}
BENCHMARK(BM_ShowPartialPage)->DenseRange(0, 2);

// The reference: the page's pixels (the whole screen) copied back from a
// saved copy with memcpy. The copy's source lies half a 4 KB page away from
// the screen's addresses: a source and destination that nearly coincide
// modulo 4096 slow the processor's string copy several times over, which
// would make the reference depend on where the heap put the two buffers.
void BM_MemcpyPartialPagePixels(benchmark::State& state) {
  BuildPagesOn(kAdapters[state.range(0)]);
  std::vector<uint8_t>& screen = pc::TheDisplay().pixels;
  std::vector<uint8_t> buffer(screen.size() + 8192);
  const uintptr_t gap =
      (reinterpret_cast<uintptr_t>(screen.data()) - reinterpret_cast<uintptr_t>(buffer.data())) &
      4095;
  uint8_t* saved = buffer.data() + ((gap + 2048) & 4095);
  std::memcpy(saved, screen.data(), screen.size());
  for (auto _ : state) {
    std::memcpy(screen.data(), saved, screen.size());
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * screen.size());
}
BENCHMARK(BM_MemcpyPartialPagePixels)->DenseRange(0, 2);

// Both in one run, block by block in turn, so that a busy machine slows both
// alike: the counter "ratio" is the time of showing the page over that of
// copying its pixels with memcpy.
void BM_ShowOverMemcpyRatio(benchmark::State& state) {
  BuildPagesOn(kAdapters[state.range(0)]);
  std::vector<uint8_t>& screen = pc::TheDisplay().pixels;
  std::vector<uint8_t> buffer(screen.size() + 8192);
  const uintptr_t gap =
      (reinterpret_cast<uintptr_t>(screen.data()) - reinterpret_cast<uintptr_t>(buffer.data())) &
      4095;
  uint8_t* saved = buffer.data() + ((gap + 2048) & 4095);
  constexpr int kBlock = 20;
  using Clock = std::chrono::steady_clock;
  Clock::duration showing{}, copying{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) ShowPartialPage();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      std::memcpy(screen.data(), saved, screen.size());
      benchmark::ClobberMemory();
    }
    copying += Clock::now() - t1;
    showing += t1 - t0;
  }
  ReleaseAllUnder();
  state.counters["ratio"] =
      static_cast<double>(showing.count()) / static_cast<double>(copying.count());
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_ShowOverMemcpyRatio)->DenseRange(0, 2);

// The parts of the show, to tell where its time goes: the restore of the
// page's saved bytes alone, and its two boxed titles alone.
void BM_RestorePartialPageBytes(benchmark::State& state) {
  BuildPagesOn(kAdapters[state.range(0)]);
  for (auto _ : state) {
    RestoreUnder(kPartialPageSlot, 0, 0);
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_RestorePartialPageBytes)->DenseRange(0, 2);

void BM_PartialPageTitles(benchmark::State& state) {
  BuildPagesOn(kAdapters[state.range(0)]);
  ShowPartialPage();
  for (auto _ : state) {
    SelectWorld(1);
    SelectWindow(kPartialPageSlot);
    WorldLabel(20, 60, 5, " TVF ");
    WorldLabel(20, 124, 5, " TVA ");
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_PartialPageTitles)->DenseRange(0, 2);

}  // namespace

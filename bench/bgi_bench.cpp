// The graphics layer's bulk operations against plain memory operations on the
// same bytes: a full-screen Bar against memset, and turning a 640 x 350 frame
// into the window host's RGB pixels against memcpy of those RGB bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"

namespace {

// The adapter option is set before InitGraph, since bgi::Detect leaves the choice of driver to the
// graphics layer.
void StartEga() {
  pc::TheMachine().options.adapter = "ega";
  int driver = bgi::Detect, mode = 0;
  bgi::InitGraph(driver, mode, "");
}

void BM_BarFullScreen(benchmark::State& state) {
  StartEga();
  bgi::SetFillStyle(bgi::SolidFill, 15);
  for (auto _ : state) {
    // Both corners are drawn, so 0 to 639 by 0 to 349 covers the 640 x 350 pixels counted below.
    bgi::Bar(0, 0, 639, 349);
    // Nothing reads the pixels back, so these two calls keep the compiler from dropping the
    // writes.
    benchmark::DoNotOptimize(pc::TheDisplay().pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_BarFullScreen);

void BM_BarFullScreenInterleave(benchmark::State& state) {
  StartEga();
  bgi::SetFillStyle(bgi::InterleaveFill, 15);
  for (auto _ : state) {
    bgi::Bar(0, 0, 639, 349);
    benchmark::DoNotOptimize(pc::TheDisplay().pixels.data());
    benchmark::ClobberMemory();
  }
  // Same area and byte count as the solid bar, so the two rates compare directly.
  state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_BarFullScreenInterleave);

void BM_MemsetFullScreen(benchmark::State& state) {
  std::vector<uint8_t> pixels(640 * 350);
  uint8_t value = 15;
  for (auto _ : state) {
    std::memset(pixels.data(), value, pixels.size());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
    // Alternates 15 and 14, so each pass stores bytes that differ from the last.
    value ^= 1;
  }
  state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_MemsetFullScreen);

void BM_ConvertToRgb(benchmark::State& state) {
  StartEga();
  pc::Display& d = pc::TheDisplay();
  // Since 7 is odd, any 16 neighbours in a row take all 16 colours, and each row starts one colour
  // further on: pixel 1 is 7, pixel 640 is 1.
  for (size_t i = 0; i < d.pixels.size(); ++i)
    d.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) & 15);
  std::vector<uint32_t> rgb(d.pixels.size());
  for (auto _ : state) {
    pc::ConvertToRgb(d, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  // Counts the bytes written, four a pixel, to match BM_MemcpyRgb.
  state.SetBytesProcessed(state.iterations() * 640 * 350 * 4);
}
BENCHMARK(BM_ConvertToRgb);

void BM_MemcpyRgb(benchmark::State& state) {
  std::vector<uint32_t> from(640 * 350, 0x123456), to(640 * 350);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 350 * 4);
}
BENCHMARK(BM_MemcpyRgb);

}  // namespace

// One step of an envelope field on the partial page, with the redraw of its
// graph (the empty graph window put back, the envelope computed and drawn),
// against one RestoreUnder of the whole partial page, measured in the same
// run. A step should cost no more than showing the page once.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_pages.h"
#include "editing/field_engine.h"
#include "midi/mpu_driver.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"

namespace {

using bench::BuildPagesOn;

const char* const kAdapters[] = {"vga", "cga", "herc"};
constexpr int16_t kTvfTime1Field = 32;

// The partial page of partial 1 on screen, its TVF time 1 in mid range, in
// DEMO mode: the step's send goes nowhere.
void ShowPartialOn(const char* adapter) {
  BuildPagesOn(adapter);
  mpuState = MpuDriverState{};
  mpuState.MpuPresent = 0;
  editingState = EditingState{};
  envelopeState = EnvelopeState{};
  timbreEditorState = TimbreEditorState{};
  timbreEditorState.PartialPageActive = true;
  for (int p = 0; p < kPartialCount; ++p) {
    PartialParams& q = modelState.CurrentTimbre.timbre.partial[p];
    for (int i = 0; i < kPartialBytes; ++i) q[i] = static_cast<uint8_t>(40 + (3 * i) % 50);
  }
  ShowPartialPage();
  DrawPartialEnvelopes();
}

// Up and Down in turn, so that the value and its graph change every time.
void StepTvfTime1(bool up) {
  editingState.PendingStep = up ? 1 : -1;
  StepPartialField(kTvfTime1Field);
}

void BM_EnvelopeFieldStep(benchmark::State& state) {
  ShowPartialOn(kAdapters[state.range(0)]);
  bool up = true;
  for (auto _ : state) {
    StepTvfTime1(up);
    up = !up;
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_EnvelopeFieldStep)->DenseRange(0, 2);

// Both in one run, block by block in turn, so that a busy machine slows both
// alike: the counter "ratio" is the time of one step over that of one
// RestoreUnder of the partial page.
void BM_EnvelopeStepOverPageRestoreRatio(benchmark::State& state) {
  ShowPartialOn(kAdapters[state.range(0)]);
  constexpr int kBlock = 20;
  using Clock = std::chrono::steady_clock;
  Clock::duration stepping{}, restoring{};
  bool up = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      StepTvfTime1(up);
      up = !up;
    }
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) RestoreUnder(kPartialPageSlot, 0, 0);
    benchmark::ClobberMemory();
    restoring += Clock::now() - t1;
    stepping += t1 - t0;
  }
  ReleaseAllUnder();
  state.counters["ratio"] =
      static_cast<double>(stepping.count()) / static_cast<double>(restoring.count());
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_EnvelopeStepOverPageRestoreRatio)->DenseRange(0, 2);

}  // namespace

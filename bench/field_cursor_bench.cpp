// Moving the field cursor from one field to the next: the old heading
// inverted back, the cursor window defined anew and the new heading
// inverted, against one inversion of the same window measured in the same
// run. Moving should cost little more than the two inversions it is made of.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editing/field_engine.h"
#include "mouse/mouse.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace {

const char* const kAdapters[] = {"vga", "cga", "herc"};

// Graphics on the idle PC (outside a run) on this adapter, over a screen of
// varied pixels; with or without the mouse driver taking part.
void StartOn(const char* adapter, bool mouse) {
  pc::TheMachine().options.adapter = adapter;
  pc::TheMachine().heap = pc::Heap{};
  toolkitState = ToolkitState{};
  editingState = EditingState{};
  mouseState = MouseState{};
  InitGraphics();
  if (mouse) MouseDetect();
  for (size_t i = 0; i < pc::TheDisplay().pixels.size(); ++i)
    pc::TheDisplay().pixels[i] =
        static_cast<uint8_t>((i * 7 + i / 640) % (toolkitState.MaxColor + 1));
}

// Two fields of the master editor's row: the cursor goes back and forth.
constexpr int16_t kRow = 11, kWidth = 5, kColumnA = 50, kColumnB = 57;

void BM_MoveFieldCursor(benchmark::State& state) {
  StartOn(kAdapters[state.range(0)], state.range(1) != 0);
  PlaceFieldCursor(kColumnA, kRow, kWidth, 0);
  bool atA = true;
  for (auto _ : state) {
    PlaceFieldCursor(atA ? kColumnB : kColumnA, kRow, kWidth, 0);
    atA = !atA;
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(kAdapters[state.range(0)]) + (state.range(1) ? " mouse" : ""));
}
BENCHMARK(BM_MoveFieldCursor)->ArgsProduct({{0, 1, 2}, {0, 1}});

// The reference: one InvertWindowArea of the cursor's window.
void BM_InvertCursorWindow(benchmark::State& state) {
  StartOn(kAdapters[state.range(0)], false);
  PlaceFieldCursor(kColumnA, kRow, kWidth, 0);
  SelectWindow(kFieldCursorWindow);
  for (auto _ : state) {
    InvertWindowArea();
    benchmark::ClobberMemory();
  }
  state.SetLabel(kAdapters[state.range(0)]);
}
BENCHMARK(BM_InvertCursorWindow)->DenseRange(0, 2);

// Both in one run, block by block in turn, so that a busy machine slows both
// alike: the counter "ratio" is the time of a move over that of one inversion.
void BM_MoveOverInvertRatio(benchmark::State& state) {
  StartOn(kAdapters[state.range(0)], state.range(1) != 0);
  PlaceFieldCursor(kColumnA, kRow, kWidth, 0);
  constexpr int kBlock = 1000;  // even: the inversions leave the screen as it was
  using Clock = std::chrono::steady_clock;
  Clock::duration moving{}, inverting{};
  bool atA = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      PlaceFieldCursor(atA ? kColumnB : kColumnA, kRow, kWidth, 0);
      atA = !atA;
    }
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    SelectWindow(kFieldCursorWindow);
    for (int i = 0; i < kBlock; ++i) InvertWindowArea();
    benchmark::ClobberMemory();
    inverting += Clock::now() - t1;
    moving += t1 - t0;
  }
  state.counters["ratio"] =
      static_cast<double>(moving.count()) / static_cast<double>(inverting.count());
  state.SetLabel(std::string(kAdapters[state.range(0)]) + (state.range(1) ? " mouse" : ""));
}
BENCHMARK(BM_MoveOverInvertRatio)->ArgsProduct({{0, 1, 2}, {0, 1}});

}  // namespace

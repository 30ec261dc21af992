// The page cache and the field cursor: saving and restoring the screen bytes
// under a window, and inverting a cursor's window, against plain copies of
// the same pixels measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/bgi/display.h"
#include "platform/machine.h"
#include "screen/saved_areas.h"
#include "toolkit/toolkit.h"

namespace {

// Graphics on the PC outside a run (the idle machine), on this adapter.
void StartOn(const char* adapter) {
  pc::TheMachine().options.adapter = adapter;
  pc::TheMachine().heap = pc::Heap{};
  toolkitState = ToolkitState{};
  InitGraphics();
  for (size_t i = 0; i < pc::TheDisplay().pixels.size(); ++i)
    pc::TheDisplay().pixels[i] =
        static_cast<uint8_t>((i * 7 + i / 640) % (toolkitState.MaxColor + 1));
}

const char* const kAdapters[] = {"vga", "cga", "herc"};

// SaveUnder and RestoreUnder of the whole screen (window 1: every column).
void BM_SaveRestoreWholeScreen(benchmark::State& state) {
  StartOn(kAdapters[state.range(0)]);
  PlaceWindow(1, 0, 0, static_cast<int16_t>((toolkitState.ScreenMaxX + 1) / 8 - 1),
              static_cast<int16_t>(toolkitState.ScreenMaxY));
  for (auto _ : state) {
    SaveUnder(1);
    RestoreUnder(1, 0, 0);
    benchmark::ClobberMemory();
  }
  ReleaseAllUnder();
  state.SetLabel(kAdapters[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          pc::TheDisplay().pixels.size());
}
BENCHMARK(BM_SaveRestoreWholeScreen)->DenseRange(0, 2);

// The reference: the same pixels copied out and back with memcpy.
void BM_MemcpyWholeScreenOutAndBack(benchmark::State& state) {
  StartOn(kAdapters[state.range(0)]);
  std::vector<uint8_t>& screen = pc::TheDisplay().pixels;
  // The copy starts 1 KB past a page boundary of the screen's alignment: two
  // large blocks at the same offset in their pages slow memcpy several times
  // (4 KB aliasing of loads and stores), which would flatter the ratio.
  std::vector<uint8_t> buffer(screen.size() + 4096);
  uint8_t* copy = buffer.data() + 1024;
  for (auto _ : state) {
    std::memcpy(copy, screen.data(), screen.size());
    benchmark::ClobberMemory();
    std::memcpy(screen.data(), copy, screen.size());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kAdapters[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * screen.size());
}
BENCHMARK(BM_MemcpyWholeScreenOutAndBack)->DenseRange(0, 2);

// The field cursor's window: a value 5 cells wide, its heading inverted in
// the title bar two rows above it.
void SelectCursorWindow() {
  const int16_t column = 40, row = 11, width = 5;
  DefineWindow(
      21, column - 1, static_cast<int16_t>(toolkitState.CellHeight * (row - 2) + 1),
      column + width - 1,
      static_cast<int16_t>(toolkitState.CellHeight * (row - 2) + toolkitState.TitleBarHeight - 2));
  SelectWindow(21);
}

void BM_InvertFieldCursor(benchmark::State& state) {
  StartOn("vga");
  SelectCursorWindow();
  for (auto _ : state) {
    InvertWindowArea();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InvertFieldCursor);

// The reference: the same pixels inverted by a plain loop over the frame.
void BM_InvertFieldCursorPlainLoop(benchmark::State& state) {
  StartOn("vga");
  SelectCursorWindow();
  pc::Display& display = pc::TheDisplay();
  const int x1 = 8 * toolkitState.WinLeft, x2 = 8 * toolkitState.WinRight + 7;
  const uint8_t mask = toolkitState.MaxColor;
  for (auto _ : state) {
    for (int y = toolkitState.WinTop; y <= toolkitState.WinBottom; ++y) {
      uint8_t* row = display.Row(y);
      for (int x = x1; x <= x2; ++x) row[x] ^= mask;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_InvertFieldCursorPlainLoop);

}  // namespace

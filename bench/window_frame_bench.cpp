// The window's frame path (marks taken, the changed part converted and scaled
// into the window's pixels, the marks forgotten) against memcpy of the whole
// surface it fills, measured block by block in turn in the same run. The
// counter "ratio" is the frame's time over the copy's; "area" is the share of
// the surface the frame painted: a full frame of the 640 x 350 screen, and a
// change of two distant rows (a moving time bar and the message line).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/bgi/display.h"
#include "platform/hosts/host_window_frame.h"

namespace {

struct Size {
  int w, h;
};
constexpr Size kWindows[] = {{1280, 960}, {1920, 1440}};

pc::Display Screen() {
  pc::Display d;
  d.width = 640;
  d.height = 350;
  d.pixels.resize(640 * 350);
  for (size_t i = 0; i < d.pixels.size(); ++i)
    d.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) & 15);
  for (int c = 0; c < 16; ++c) d.palette[c] = 0x111111u * static_cast<uint32_t>(c);
  return d;
}

// What drawing marks before each frame.
void Change(pc::Display& d, bool twoRows) {
  if (!twoRows) {
    d.Touch();
    return;
  }
  d.Touch(0, 60, 639, 60);
  d.Touch(0, 340, 639, 340);
}

void BM_FrameOverMemcpyRatio(benchmark::State& state) {
  const Size size = kWindows[state.range(0)];
  const bool twoRows = state.range(1) == 1;
  pc::Display d = Screen();
  const size_t bytes = size_t(size.w) * size.h * 4;
  // The copy's source half a 4 KB page away from the surface's addresses (a
  // source and destination that nearly coincide modulo 4096 slow the copy).
  std::vector<uint8_t> surface(bytes + 4096), buffer(bytes + 8192);
  uint8_t* out = surface.data();
  const uintptr_t gap =
      (reinterpret_cast<uintptr_t>(out) - reinterpret_cast<uintptr_t>(buffer.data())) & 4095;
  const uint8_t* from = buffer.data() + ((gap + 2048) & 4095);
  const pc::FrameTarget target{out, size.w * 4, pc::FrameRect{0, 0, size.w, size.h}};
  pc::FramePainter painter;
  std::vector<pc::FrameRect> painted;
  painter.Paint(d, true, d.palette, target, painted);
  d.ForgetChanges();
  constexpr int kBlock = 10;
  using Clock = std::chrono::steady_clock;
  Clock::duration framing{}, copying{};
  long area = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      Change(d, twoRows);
      painted.clear();
      painter.Paint(d, false, d.palette, target, painted);
      d.ForgetChanges();
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      std::memcpy(out, from, bytes);
      benchmark::ClobberMemory();
    }
    copying += Clock::now() - t1;
    framing += t1 - t0;
  }
  for (const pc::FrameRect& r : painted) area += long(r.w) * r.h;
  state.counters["ratio"] =
      static_cast<double>(framing.count()) / static_cast<double>(copying.count());
  state.counters["area"] = static_cast<double>(area) / (double(size.w) * size.h);
  state.SetLabel(std::to_string(size.w) + "x" + std::to_string(size.h) +
                 (twoRows ? " two rows" : " full frame"));
}
BENCHMARK(BM_FrameOverMemcpyRatio)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace

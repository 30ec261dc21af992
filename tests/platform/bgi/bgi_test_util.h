// Helpers of the graphics layer's tests: bringing up an adapter and reading
// pixel areas as text fixtures.
#pragma once

#include <algorithm>
#include <string>

#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"

namespace bgitest {

// InitGraph with detection on the adapter `name`, then the program's switch to
// MCGAMed or VGAMed; GraphResult's code.
inline int StartAdapter(const std::string& name, bool programMode = true) {
  pc::TheMachine().options.adapter = name;
  int driver = bgi::Detect, mode = 0;
  bgi::InitGraph(driver, mode, "");
  const int result = bgi::GraphResult();
  if (result == bgi::grOk && programMode) {
    if (driver == bgi::MCGA) bgi::SetGraphMode(bgi::MCGAMed);
    if (driver == bgi::VGA) bgi::SetGraphMode(bgi::VGAMed);
  }
  pc::TheMachine().options.adapter = "vga";
  return result;
}

// The pixels of [x1, x2] x [y1, y2], one line per row: '.' for colour 0, else
// the colour's hex digit.
inline std::string Pixels(int x1, int y1, int x2, int y2) {
  std::string s;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int c = bgi::GetPixel(x, y);
      s += c == 0 ? '.' : "0123456789ABCDEF"[c & 15];
    }
    s += '\n';
  }
  return s;
}

// The bounding box of the pixels that are not colour 0; empty when none.
struct Extent {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < 0; }
};
inline Extent InkExtent() {
  Extent e;
  const pc::Display& d = pc::TheDisplay();
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (d.Row(y)[x] != 0) {
        e.x1 = std::min(e.x1, x);
        e.y1 = std::min(e.y1, y);
        e.x2 = std::max(e.x2, x);
        e.y2 = std::max(e.y2, y);
      }
  return e;
}

}  // namespace bgitest

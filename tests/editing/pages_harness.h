// Helpers for the pages' tests: a headless PC on a chosen adapter with the
// toolkit started and every page built as the start-up builds them, the
// screen's pixels, and the texts of the PC font read back off the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editing/pages.h"
#include "editing/panels.h"
#include "frame/librarian.h"
#include "frame/page_build.h"
#include "frame/screen_regions.h"
#include "frame/startup.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/bgi/font8x8.h"
#include "platform/hosts/png_writer.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace pagestest {

// The adapters the pages are drawn for, by their --adapter names.
inline const std::vector<std::string> kAdapters = {"vga", "ega", "cga", "herc"};

// Fresh program state, graphics started as the start-up starts them, the
// screen regions, the timbre store taken from the heap and the image
// emptied, and the page-build pass; the screen then cleared to the
// background pattern.
inline void StartAndBuildPages() {
  ResetAllSubsystems();
  InitGraphics();
  SetErrorsFatal();
  TitleBarsOn();
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
  SetUpScreenRegions();
  ASSERT_TRUE(AllocateTimbreStore());
  ClearMemoryImage();
  BuildPages();
  ClearWholeScreen();
}

// Runs `body` on a headless PC with this adapter after the page build;
// returns the program's exit code (0 when the body returned).
inline int RunOnPages(const std::string& adapter, const std::function<void()>& body) {
  return pc::Run({"--headless", "--adapter", adapter}, [&] {
    StartAndBuildPages();
    body();
  });
}

inline std::vector<uint8_t> Pixels() {
  return pc::TheDisplay().pixels;
}
inline int Pixel(int x, int y) {
  return pc::TheDisplay().Row(y)[x];
}

// The pixels of a rectangle, row by row.
inline std::vector<uint8_t> Area(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<uint8_t>(Pixel(x, y)));
  return out;
}

// The PC-font character whose 8 x 8 cell has its top left pixel at (x, top),
// lit pixels taken as ink, matched by its first `rows` rows; '?' when no code
// matches. Text whose descenders' row lies on a frame line is read by its
// upper seven rows.
inline char CharAt(int x, int top, int rows = 8) {
  uint8_t seen[8];
  for (int r = 0; r < 8; ++r) {
    seen[r] = 0;
    for (int b = 0; b < 8; ++b)
      if (Pixel(x + b, top + r) != 0) seen[r] = static_cast<uint8_t>(seen[r] | (0x80 >> b));
  }
  for (int code = 32; code < 256; ++code) {
    const uint8_t* glyph = pc::PcFontGlyph(static_cast<uint8_t>(code));
    bool same = true;
    for (int r = 0; r < rows && same; ++r) same = glyph[r] == seen[r];
    if (same) return static_cast<char>(code);
  }
  return '?';
}

// `length` characters of default-font text drawn with its bottom on pixel
// row `baseline`, from layout column `column` on.
inline std::string TextAtBaseline(int column, int baseline, int length, int rows = 8) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += CharAt((ScreenColumn(static_cast<int16_t>(column)) + i) * 8, baseline - 8, rows);
  return text;
}

// The text that PutText wrote at this text cell.
inline std::string TextAt(int column, int row, int length) {
  return TextAtBaseline(column, toolkitState.CellHeight * row + toolkitState.BaselineOffset,
                        length);
}

// Where screenshots for looking at go: $TIMBRIST_PAGES_DIR, or nowhere.
inline void Screenshot(const std::string& name) {
  const char* dir = std::getenv("TIMBRIST_PAGES_DIR");
  if (dir != nullptr) pc::WritePng(pc::TheDisplay(), std::string(dir) + "/" + name + ".png");
}

}  // namespace pagestest

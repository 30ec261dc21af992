// Helpers for the editing tests: a headless run on a chosen adapter with a
// script, the toolkit started as the program starts it, the MPU-401 brought
// up on the simulated module, and the messages the card put on the wire.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "editing/field_engine.h"
#include "editing/message_line.h"
#include "frame/mouse.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/toolkit/toolkit_harness.h"
#include "toolkit/toolkit.h"

namespace edtest {

using tktest::Outcome;
using tktest::Pixel;
using tktest::Run;
using tktest::RunDir;
using tktest::StartGraphics;

// The card found and reset, as the INITIALIZE menu leaves it.
inline void StartCard() {
  MpuInstall();
  MpuDetect();
}

// Lets the card's output leave the wire (320 µs a byte) before a run ends.
inline void DrainCard() {
  pc::Delay(200);
}

// Waits until the script has put a key into the BIOS buffer.
inline void AwaitKey() {
  while (!pc::KeyPressed()) {
  }
}

// Bytes as the event log writes them: two hex digits each, one blank between.
inline std::string HexText(std::initializer_list<int> bytes) {
  std::string text;
  char cell[4];
  for (int b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X", b);
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

// The one-byte data set as the card puts it on the wire, from its parts.
inline std::string Dt1Text(uint8_t area, uint16_t offset, uint8_t value, uint8_t device = 0x10) {
  const int mid = offset / 128, low = offset % 128;
  const int sum = (128 - (area + mid + low + value) % 128) % 128;
  return HexText({0xF0, 0x41, device, 0x16, 0x12, area, mid, low, value, sum, 0xF7});
}

}  // namespace edtest

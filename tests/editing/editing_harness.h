// Helpers for the editing tests: a headless run on a chosen adapter with a
// script, the toolkit started as the program starts it, the MPU-401 brought
// up on the simulated module, and the messages the card put on the wire.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "editing/field_engine.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "mouse/mouse.h"
#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/machine.h"
#include "platform/mpu401/midi_link.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "tests/midi/roland_messages.h"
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

// A data set as the card puts it on the wire, from its parts: one byte or a
// block.
inline std::string Dt1Text(uint8_t area, uint16_t offset, const miditest::Bytes& data,
                           uint8_t device = 0x10) {
  return pc::HexBytes(miditest::Dt1Message(area, offset, data, device));
}
inline std::string Dt1Text(uint8_t area, uint16_t offset, uint8_t value, uint8_t device = 0x10) {
  return Dt1Text(area, offset, miditest::Bytes{value}, device);
}

}  // namespace edtest

// Helpers for the editing tests: a headless run on a chosen adapter with a
// script, the toolkit started as the program starts it, the MPU-401 brought
// up on the simulated module, and the messages the card put on the wire.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editing/field_engine.h"
#include "editing/message_line.h"
#include "frame/mouse.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/bgi.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"

namespace edtest {

struct Outcome {
  int code = -1;
  std::vector<std::string> log;  // the event log, one line each
  std::vector<uint8_t> pixels;   // the display as the run left it

  // The messages the card sent to the module, as "F0 41 ...", in order.
  std::vector<std::string> MidiOut() const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      const size_t at = line.find(" midi-out ");
      if (at != std::string::npos) out.push_back(line.substr(at + 10));
    }
    return out;
  }
  std::string LogText() const {
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    return text;
  }
};

inline std::filesystem::path RunDir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("timbrist-ed-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `program` headless on `adapter` with this script; extra options after.
inline Outcome Run(const std::string& adapter, const std::string& script, const std::function<void()>& program,
                   std::vector<std::string> extra = {}) {
  const auto dir = RunDir();
  const std::string scriptPath = (dir / "script.txt").string(), logPath = (dir / "log.txt").string();
  std::ofstream(scriptPath) << script;
  std::vector<std::string> args = {"--headless", "--adapter", adapter, "--script", scriptPath, "--log", logPath};
  args.insert(args.end(), extra.begin(), extra.end());
  Outcome outcome;
  outcome.code = pc::Run(args, program);
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) outcome.log.push_back(line);
  outcome.pixels = pc::TheDisplay().pixels;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return outcome;
}

// Fresh program state and the toolkit as the start-up leaves it: graphics
// on, errors fatal, title bars on, left/bottom text.
inline void StartGraphics() {
  model = MemoryImageState{};
  toolkit = ToolkitState{};
  mouseState = MouseState{};
  messageLine = MessageLineState{};
  editing = EditingState{};
  mpu = MpuDriverState{};
  exclusive = ExclusiveState{};
  InitGraphics();
  SetErrorsFatal();
  TitleBarsOn();
  bgi::SetTextJustify(bgi::LeftText, bgi::BottomText);
}

// The card found and reset, as the INITIALIZE menu leaves it.
inline void StartCard() {
  MpuInstall();
  MpuDetect();
}

// Lets the card's output leave the wire (320 µs a byte) before a run ends.
inline void DrainCard() { pc::Delay(200); }

// Waits until the script has put a key into the BIOS buffer.
inline void AwaitKey() {
  while (!pc::KeyPressed()) {
  }
}

// The one-byte data set as the card puts it on the wire, from its parts.
inline std::string Dt1Text(uint8_t area, uint16_t offset, uint8_t value, uint8_t device = 0x10) {
  const uint8_t mid = static_cast<uint8_t>(offset / 128), low = static_cast<uint8_t>(offset % 128);
  const uint8_t sum = static_cast<uint8_t>((128 - (area + mid + low + value) % 128) % 128);
  const uint8_t bytes[] = {0xF0, 0x41, device, 0x16, 0x12, area, mid, low, value, sum, 0xF7};
  std::string text;
  char cell[4];
  for (uint8_t b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X", b);
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

inline int Pixel(int x, int y) { return pc::TheDisplay().Row(y)[x]; }

}  // namespace edtest

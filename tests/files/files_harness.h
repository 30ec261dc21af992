// Helpers for the files' tests: a headless PC whose drive C: is a scratch
// folder, with the toolkit started and the pages built as at start-up, the
// files of that folder, and the texts on the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/disk_errors.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "tests/editing/pages_harness.h"
#include "tests/toolkit/toolkit_harness.h"

namespace filestest {

using pagestest::Screenshot;
using pagestest::TextAt;
using tktest::Outcome;

// A scratch folder for drive C:, removed with the object.
class Disk {
 public:
  Disk() : path_(tktest::RunDir()) {}
  ~Disk() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  // The host names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Runs `body` headless on `adapter` with this script, drive C: the disk,
// after the start-up's page build, with no card (DEMO mode); extra options
// after.
inline Outcome RunOnDisk(const Disk& disk, const std::string& script,
                         const std::function<void()>& body, const std::string& adapter = "vga",
                         std::vector<std::string> extra = {}) {
  extra.insert(extra.begin(), {"--disk", disk.path().string()});
  return tktest::Run(
      adapter, script,
      [&] {
        pagestest::StartAndBuildPages();
        mpuState.MpuPresent = 0;  // no card, as MpuDetect leaves it
        body();
      },
      extra);
}

// Beeps in the run (each Beep is two tones).
inline size_t Beeps(const Outcome& run) {
  return run.Times("beep").size() / 2;
}

// The message line reads `text` (and blanks after it, as far as it was cleared).
inline bool MessageLineShows(std::string_view text) {
  constexpr int kCleared = 38;
  std::string expected(text);
  if (expected.size() < kCleared) expected.resize(kCleared, ' ');
  return TextAt(39, 22, static_cast<int>(expected.size())) == expected;
}
inline std::string MessageLineText() {
  return TextAt(39, 22, 41);
}

// Every byte of slot s (1-based) of a bank a 7-bit value telling slot, byte
// and `seed` apart; byte 9 (in use) below 7Fh.
inline uint8_t Pattern(int seed, int s, int i) {
  return static_cast<uint8_t>((seed * 13 + s * 31 + i * 7) % 0x70);
}
inline void FillBank(uint8_t bank, int seed) {
  for (int s = 1; s <= kSlotsPerBank; ++s)
    for (int i = 0; i < kSlotBytes; ++i)
      StoreSlot(bank, static_cast<uint8_t>(s))[i] = Pattern(seed, s, i);
}

}  // namespace filestest

// Importing a .syx of 64 timbres into .BNK bytes against reading the same
// file, measured in the same run; once with a message per timbre (16 KB), once
// with a message per parameter (173 KB). The import is what `timbrist-syx
// import` does up to its output: the file read, told from a MIDI file, its
// messages played into the module's memory, the image filled and the .BNK
// bytes laid out. Writing them to disk (and the one line of summary) is left
// out: that is the file system's time, not the import's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "syx/syx_cli.h"
#include "syx/syx_import.h"
#include "tests/midi/roland_messages.h"

namespace {

using miditest::Bytes;
using miditest::Dt1Message;

// The file of 64 timbres, a message per timbre (0) or per parameter (1).
const std::string& SyxFile(int shape) {
  static std::string paths[2];
  std::string& path = paths[shape];
  if (!path.empty()) return path;
  Bytes stream;
  for (unsigned slot = 1; slot <= 64; ++slot) {
    Bytes timbre(246);
    for (unsigned i = 0; i < timbre.size(); ++i)
      timbre[i] = uint8_t(i < 10 ? 'A' + slot % 26 : (slot * 7 + i) % 101);
    const unsigned base = (slot - 1) * 256;
    if (shape == 0) {
      const Bytes m = Dt1Message(0x08, base, timbre);
      stream.insert(stream.end(), m.begin(), m.end());
    } else {
      for (unsigned i = 0; i < timbre.size(); ++i) {
        const Bytes m = Dt1Message(0x08, base + i, {timbre[i]});
        stream.insert(stream.end(), m.begin(), m.end());
      }
    }
  }
  path =
      (std::filesystem::temp_directory_path() /
       ("timbrist-syx-bench-" + std::to_string(::getpid()) + "-" + std::to_string(shape) + ".syx"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()), stream.size());
  return path;
}

const char* const kShapes[] = {"per timbre", "per parameter"};

void Read(const std::string& path, Bytes& bytes) {
  std::string error;
  if (!ReadWholeFile(path, bytes, error)) std::abort();
}

size_t Import(const std::string& path, Bytes& bytes) {
  Read(path, bytes);
  SyxOutcome result;
  std::string error;
  if (!ImportInput(path, bytes, {SyxFileKind::Bank}, result, error)) std::abort();
  return result.file.size() + result.notes.size();
}

void BM_ReadSyxFile(benchmark::State& state) {
  const std::string& path = SyxFile(int(state.range(0)));
  Bytes bytes;
  for (auto _ : state) {
    Read(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(kShapes[state.range(0)]);
}
BENCHMARK(BM_ReadSyxFile)->DenseRange(0, 1);

void BM_ImportSyxFile(benchmark::State& state) {
  const std::string& path = SyxFile(int(state.range(0)));
  Bytes bytes;
  for (auto _ : state) benchmark::DoNotOptimize(Import(path, bytes));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(kShapes[state.range(0)]);
}
BENCHMARK(BM_ImportSyxFile)->DenseRange(0, 1);

// Both in one run, block by block in turn, so that a busy machine slows both
// alike: the counter "ratio" is the time of an import over that of a read.
void BM_ImportOverReadRatio(benchmark::State& state) {
  const std::string& path = SyxFile(int(state.range(0)));
  constexpr int kBlock = 20;
  using Clock = std::chrono::steady_clock;
  Clock::duration importing{}, reading{};
  Bytes bytes;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) benchmark::DoNotOptimize(Import(path, bytes));
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      Read(path, bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
    reading += Clock::now() - t1;
    importing += t1 - t0;
  }
  state.counters["ratio"] = double(importing.count()) / double(reading.count());
  state.SetLabel(kShapes[state.range(0)]);
}
BENCHMARK(BM_ImportOverReadRatio)->DenseRange(0, 1);

}  // namespace

// Importing a .syx of 64 timbres into .BNK bytes against reading the same
// file, measured in the same run; once with a message per timbre (16 KB), once
// with a message per parameter (173 KB); and a MIDI file of game music (1.5
// MB, 60 000 exclusive messages among the events of nine tracks). The import is what `timbrist-syx
// import` does up to its output: the file read, told from a MIDI file, its
// messages played into the module's memory, the image filled and the .BNK
// bytes laid out. Writing them to disk (and the one line of summary) is left
// out: that is the file system's time, not the import's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_spawn.h"
#include "syx/smf_reader.h"
#include "syx/syx_cli.h"
#include "syx/syx_import.h"
#include "tests/midi/roland_messages.h"

namespace {

using miditest::Bytes;
using miditest::Dt1Message;

Bytes& operator+=(Bytes& a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A MIDI file's track being written: events after their delta times.
struct Track {
  Bytes bytes;
  void At(uint32_t delta, const Bytes& event) {
    Bytes quantity{uint8_t(delta & 0x7F)};
    while (delta >>= 7) quantity.insert(quantity.begin(), uint8_t(0x80 | (delta & 0x7F)));
    bytes += quantity;
    bytes += event;
  }
  void Exclusive(uint32_t delta, const Bytes& message) {  // from its F0 to its F7
    Bytes event{0xF0};
    size_t length = message.size() - 1;
    if (length > 127) event.push_back(uint8_t(0x80 | length >> 7));
    event.push_back(uint8_t(length & 0x7F));
    event.insert(event.end(), message.begin() + 1, message.end());
    At(delta, event);
  }
};

Bytes Be(uint32_t value, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
  return out;
}

// A message of another maker's or model's, sum and all: F0 head... body sum F7.
Bytes Foreign(Bytes head, const Bytes& body) {
  unsigned total = 0;
  for (uint8_t b : body) total += b;
  head += body;
  head.push_back(uint8_t((128 - total % 128) % 128));
  head.push_back(0xF7);
  return head;
}

// Game music as a format 1 file of 1.5 MB, most of it 60 000 exclusive
// messages: a conductor track; a track of the module's messages (64 memory
// timbres and timbres into the parts' temporary areas at the start, then
// partials and parameters of the temporary areas and the part set-ups, and
// text for the module's display, throughout); a track of another module's
// messages (Roland's GS, Yamaha's XG) at the same times; and six tracks of
// notes in running status.
Bytes GameMusic() {
  std::mt19937 random(32);
  Track conductor, mt32, others;
  conductor.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  for (unsigned slot = 1; slot <= 64; ++slot) {
    Bytes timbre(246);
    for (unsigned i = 0; i < timbre.size(); ++i)
      timbre[i] = uint8_t(i < 10 ? 'A' + (slot + i) % 26 : random() % 101);
    mt32.Exclusive(0, Dt1Message(0x08, (slot - 1) * 256, timbre));
    if (slot <= 36) mt32.Exclusive(0, Dt1Message(0x04, (slot - 1) % 8 * 246, timbre));
  }
  const Bytes text(20, 'A');
  // Of each ten messages: a partial of a temporary area, four single
  // parameters of the temporary areas and the part set-ups, text for the
  // display, two for GS and two for XG.
  for (unsigned i = 0; i < 59900; ++i) {
    const uint32_t delta = random() % 24;
    const uint8_t value = uint8_t(random() % 100);
    switch (i % 10) {
      case 0: {
        Bytes partial(58);
        for (uint8_t& b : partial) b = uint8_t(random() % 100);
        mt32.Exclusive(delta,
                       Dt1Message(0x04, random() % 8 * 246 + 14 + random() % 4 * 58, partial));
        break;
      }
      case 1:
      case 2:
      case 3:
        mt32.Exclusive(delta, Dt1Message(0x04, random() % (8 * 246), {value}));
        break;
      case 4:
        mt32.Exclusive(delta, Dt1Message(0x03, random() % 144, {value}));
        break;
      case 5:
        mt32.Exclusive(delta, Dt1Message(0x20, 0, text));
        break;
      case 6:
      case 7:
        others.Exclusive(delta, Foreign({0xF0, 0x41, 0x10, 0x42, 0x12}, {0x40, 0x11, 0x19, value}));
        break;
      default:
        others.Exclusive(delta, Foreign({0xF0, 0x43, 0x10, 0x4C}, {0x08, 0x01, 0x0C, value}));
        mt32.At(delta, {0xFF, 0x01, 0x04, 'c', 'u', 'e', '!'});
    }
  }
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  file += Be(9, 2);
  file += Be(480, 2);
  std::vector<Track> tracks{conductor, mt32, others};
  for (int channel = 0; channel < 6; ++channel) {
    Track& notes = tracks.emplace_back();
    notes.At(0, {uint8_t(0x90 | channel), 0x3C, 0x40});
    for (int n = 0; n < 5000; ++n)
      notes.At(random() % 200, {uint8_t(random() % 128), uint8_t(n % 2 ? 0 : 64)});
  }
  for (Track& t : tracks) {
    t.At(0, {0xFF, 0x2F, 0x00});
    file += Bytes{'M', 'T', 'r', 'k'};
    file += Be(uint32_t(t.bytes.size()), 4);
    file += t.bytes;
  }
  return file;
}

// The file of 64 timbres, a message per timbre (0) or per parameter (1), or
// the game music (2).
const std::string& SyxFile(int shape) {
  // Removed when the run ends.
  static struct Files {
    std::string paths[3];
    ~Files() {
      std::error_code ignored;
      for (const std::string& p : paths)
        if (!p.empty()) std::filesystem::remove(p, ignored);
    }
  } files;
  std::string& path = files.paths[shape];
  if (!path.empty()) return path;
  Bytes stream;
  if (shape == 2) stream = GameMusic();
  for (unsigned slot = 1; slot <= 64 && shape != 2; ++slot) {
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
  path = (std::filesystem::temp_directory_path() /
          ("timbrist-syx-bench-" + std::to_string(::getpid()) + "-" + std::to_string(shape) +
           (shape == 2 ? ".mid" : ".syx")))
             .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()), stream.size());
  return path;
}

const char* const kShapes[] = {"per timbre", "per parameter", "game music .mid"};

// Into a bank, the report's hundred notes made into text, as the command does.
const SyxImportOptions kAsTheCommandImports = {SyxFileKind::Bank, 0, kSyxNotesShown};

void Read(const std::string& path, Bytes& bytes) {
  std::string error;
  if (!ReadWholeFile(path, bytes, error)) std::abort();
}

size_t Import(const std::string& path, Bytes& bytes) {
  Read(path, bytes);
  SyxOutcome result;
  std::string error;
  if (!ImportInput(path, bytes, kAsTheCommandImports, result, error)) std::abort();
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
BENCHMARK(BM_ReadSyxFile)->DenseRange(0, 2);

void BM_ImportSyxFile(benchmark::State& state) {
  const std::string& path = SyxFile(int(state.range(0)));
  Bytes bytes;
  for (auto _ : state) benchmark::DoNotOptimize(Import(path, bytes));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(kShapes[state.range(0)]);
}
BENCHMARK(BM_ImportSyxFile)->DenseRange(0, 2);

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
BENCHMARK(BM_ImportOverReadRatio)->DenseRange(0, 2);

// As a user sees it: `timbrist-syx import` of the file into a .BNK (started,
// run and ended, the bank written) over cat reading the same file, in turn
// in the same run. The counter "ratio" is the one over the other.
void BM_ImportCommandOverCatRatio(benchmark::State& state) {
  const std::string& path = SyxFile(int(state.range(0)));
  const std::string bank = path + ".BNK";
  const std::string syx = std::string(TIMBRIST_BINARY_DIR) + "/timbrist-syx";
  using Clock = std::chrono::steady_clock;
  Clock::duration importing{}, catting{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (benchspawn::RunQuietly({syx, "import", path, bank}) > 1)
      std::abort();  // 1: messages skipped
    const auto t1 = Clock::now();
    if (benchspawn::RunQuietly({"cat", path}) != 0) std::abort();
    catting += Clock::now() - t1;
    importing += t1 - t0;
  }
  std::filesystem::remove(bank);
  state.counters["ratio"] = double(importing.count()) / double(catting.count());
  state.counters["import_ms"] =
      std::chrono::duration<double, std::milli>(importing).count() / double(state.iterations());
  state.counters["cat_ms"] =
      std::chrono::duration<double, std::milli>(catting).count() / double(state.iterations());
  state.SetLabel(kShapes[state.range(0)]);
}
BENCHMARK(BM_ImportCommandOverCatRatio)->DenseRange(0, 2)->Iterations(40);

}  // namespace

namespace {

// The game music's events read, as any reader of MIDI files reads them (the
// chunks, every event, the exclusive events in time order), without their
// messages: the part of the import that is the MIDI file's own.
void BM_ReadMidiEvents(benchmark::State& state) {
  const std::string& path = SyxFile(2);
  Bytes bytes;
  for (auto _ : state) {
    Read(path, bytes);
    SmfExclusiveStream stream;
    std::vector<SyxNote> notes;
    std::string error;
    if (!ReadSmfExclusive(bytes.data(), bytes.size(), stream, notes, error)) std::abort();
    benchmark::DoNotOptimize(stream.trackEvents.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadMidiEvents);

}  // namespace

// The sound library's speed, each against a reference measured in the same
// run, block by block in turn so that a busy machine slows both alike:
//  - `timbrist-syx library add` of a folder of 10 000 small files (banks,
//    .syx files, MIDI files) into a new library, and again when nothing has
//    changed, over cat reading the same files (and over reading them in this
//    process: open, read, close);
//  - a search of 100 000 timbres as the library page makes it on every key
//    (the count of matches and the rows of a page), over copying a VGA
//    screen of 640 x 480 bytes; the counter "ms" is the time of a key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_spawn.h"
#include "library/library.h"
#include "syx/syx_cli.h"
#include "tests/midi/roland_messages.h"

namespace {

namespace fs = std::filesystem;
using miditest::Bytes;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 10000;
constexpr int kLibraryTimbres = 100000;
const char* const kWords[] = {"Piano", "Strings", "Brass", "Organ", "Bass", "Choir",  "Harp",
                              "Flute", "Bell",    "Synth", "Pad",   "Lead", "Guitar", "Drum"};

// The benchmarks' files, removed when the run ends.
struct ScratchFolder {
  fs::path dir;
  ScratchFolder() {
    std::string templ = (fs::temp_directory_path() / "timbrist-library-bench-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& Scratch() {
  static const ScratchFolder folder;
  return folder.dir;
}

// Timbre n: a name of a word and a number, its other bytes varied.
Bytes Timbre(unsigned n) {
  Bytes t(246);
  char name[16];
  std::snprintf(name, sizeof name, "%s %u", kWords[n % 14], n % 9973);
  for (int i = 0; i < 10; ++i) t[i] = uint8_t(i < int(std::strlen(name)) ? name[i] : ' ');
  for (unsigned i = 10; i < t.size(); ++i) t[i] = uint8_t((n * 31 + i * 7) % 101);
  return t;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Be(uint32_t v, int n) {
  Bytes b;
  for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  return b;
}

// The folder of small files, made once: a third banks of 8 timbres, a third
// .syx files of 2 timbre memory messages, a third MIDI files loading 2
// timbres into part 1's temporary area. A timbre in four is one of another
// file as well, as in a real collection.
const fs::path& SmallFiles() {
  static const fs::path folder = [] {
    const fs::path dir = Scratch() / "files";
    for (int sub = 0; sub < 10; ++sub) fs::create_directories(dir / std::to_string(sub));
    unsigned next = 0;
    const auto timbre = [&] { return Timbre(next % 4 == 3 ? next++ / 2 : next++); };
    for (int f = 0; f < kFiles; ++f) {
      const fs::path base = dir / std::to_string(f % 10) / ("F" + std::to_string(f));
      if (f % 3 == 0) {
        Bytes bank(16384, 0x7F);
        for (int s = 0; s < 8; ++s) {
          const Bytes t = timbre();
          std::copy(t.begin(), t.end(), bank.begin() + s * 256);
        }
        WriteFile(base.string() + ".BNK", bank);
      } else if (f % 3 == 1) {
        Bytes syx;
        for (unsigned s = 0; s < 2; ++s) {
          const Bytes m = miditest::Dt1Message(0x08, s * 256, timbre());
          syx.insert(syx.end(), m.begin(), m.end());
        }
        WriteFile(base.string() + ".syx", syx);
      } else {
        Bytes track;
        for (int i = 0; i < 2; ++i) {
          const Bytes m = miditest::Dt1Message(0x04, 0, timbre());
          track.push_back(0);
          track.push_back(0xF0);
          const size_t length = m.size() - 1;  // after F0, as two bytes of 7 bits
          track.push_back(uint8_t(0x80 | (length >> 7)));
          track.push_back(uint8_t(length & 0x7F));
          track.insert(track.end(), m.begin() + 1, m.end());
        }
        track.insert(track.end(), {0, 0xFF, 0x2F, 0});
        Bytes mid = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
        mid.insert(mid.end(), {'M', 'T', 'r', 'k'});
        const Bytes length = Be(uint32_t(track.size()), 4);
        mid.insert(mid.end(), length.begin(), length.end());
        mid.insert(mid.end(), track.begin(), track.end());
        WriteFile(base.string() + ".mid", mid);
      }
    }
    return dir;
  }();
  return folder;
}

// Every file of the folder read whole in this process: open, read, close.
size_t ReadAll(const fs::path& folder) {
  static std::vector<char> block(1 << 16);
  size_t total = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += size_t(n);
    ::close(fd);
  }
  return total;
}

// cat itself reading every file of the folder, its output to /dev/null: one
// run of cat, all the files named on its command line.
void Cat(const fs::path& folder) {
  static const std::vector<std::string> args = [&] {
    std::vector<std::string> a{"cat"};
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) a.push_back(e.path().string());
    return a;
  }();
  if (benchspawn::RunQuietly(args) != 0) std::abort();
}

void RemoveLibrary(const std::string& file) {
  for (const char* end : {"", "-wal", "-shm"}) fs::remove(file + end);
}

int Add(const std::string& file, const fs::path& folder) {
  std::ostringstream out, err;
  return SyxMain({"library", "--library", file, "add", folder.string()}, out, err);
}

// A new library each time (`fresh`), or the same one with every file known;
// "ratio" is the add over cat's reading of the same files, "ratio_read" over
// reading them in this process.
void AddOverRead(benchmark::State& state, bool fresh) {
  const fs::path& folder = SmallFiles();
  const std::string file = (Scratch() / (fresh ? "new.db" : "known.db")).string();
  if (!fresh && !fs::exists(file) && Add(file, folder) != 0) std::abort();
  Clock::duration adding{}, catting{}, reading{};
  for (auto _ : state) {
    if (fresh) RemoveLibrary(file);
    const auto t0 = Clock::now();
    if (Add(file, folder) != 0) std::abort();
    const auto t1 = Clock::now();
    Cat(folder);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(ReadAll(folder));
    reading += Clock::now() - t2;
    catting += t2 - t1;
    adding += t1 - t0;
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
  };
  state.counters["ratio"] = double(adding.count()) / double(catting.count());
  state.counters["ratio_read"] = double(adding.count()) / double(reading.count());
  state.counters["add_ms"] = ms(adding);
  state.counters["cat_ms"] = ms(catting);
  state.counters["read_ms"] = ms(reading);
}

void BM_LibraryAddOverReadRatio(benchmark::State& state) {
  AddOverRead(state, true);
}
BENCHMARK(BM_LibraryAddOverReadRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LibraryReAddOverReadRatio(benchmark::State& state) {
  AddOverRead(state, false);
}
BENCHMARK(BM_LibraryReAddOverReadRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

const std::string& BigLibraryFile() {
  static const std::string file = (Scratch() / "big.db").string();
  return file;
}

// A library of 100 000 timbres in files of 64, made once.
Library& BigLibrary() {
  static Library library = [] {
    const std::string& file = BigLibraryFile();
    RemoveLibrary(file);
    Library writer;
    std::string error;
    if (!writer.Open(file, Library::Mode::kWrite, error)) std::abort();
    for (int f = 0; f * 64 < kLibraryTimbres; ++f) {
      std::vector<TimbreAt> found;
      for (int s = 0; s < 64 && f * 64 + s < kLibraryTimbres; ++s) {
        const Bytes t = Timbre(unsigned(f * 64 + s));
        TimbreAt at;
        std::copy(t.begin(), t.end(), at.bytes.begin());
        at.at = uint64_t(s + 1);
        found.push_back(at);
      }
      const std::string path =
          "/music/collection/" + std::string(kWords[f % 14]) + "-" + std::to_string(f) + ".BNK";
      const Bytes contents(path.begin(), path.end());
      AddResult added;
      if (!writer.AddFile(FileFacts{path, contents.size(), 1}, contents, found, added, error))
        std::abort();
    }
    writer.Close();
    Library browser;
    if (!browser.Open(file, Library::Mode::kBrowse, error)) std::abort();
    return browser;
  }();
  return library;
}

// What the page does on a key: the matches counted, a page of rows read.
int64_t Key(Library& library, const std::string& text, std::vector<LibraryRow>& rows) {
  std::string error;
  int64_t matches = 0;
  if (!library.Search(text, matches, error) || !library.Rows(0, 20, rows, error)) std::abort();
  return matches;
}

// Typing "piano 1", then taking it back key by key: narrowing and widening.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    const std::string word = "piano 1";
    for (size_t n = 1; n <= word.size(); ++n) k.push_back(word.substr(0, n));
    for (size_t n = word.size(); n-- > 0;) k.push_back(word.substr(0, n));
    return k;
  }();
  return keys;
}

void BM_LibrarySearchKey(benchmark::State& state) {
  Library& library = BigLibrary();
  std::vector<LibraryRow> rows;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Key(library, Keys()[i++ % Keys().size()], rows));
}
BENCHMARK(BM_LibrarySearchKey)->Unit(benchmark::kMillisecond);

void BM_LibrarySearchKeyOverScreenCopyRatio(benchmark::State& state) {
  Library& library = BigLibrary();
  std::vector<LibraryRow> rows;
  std::vector<uint8_t> screen(640 * 480, 1), copy(640 * 480);
  Clock::duration searching{}, copying{};
  size_t keys = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const std::string& text : Keys()) benchmark::DoNotOptimize(Key(library, text, rows));
    const auto t1 = Clock::now();
    for (size_t k = 0; k < Keys().size(); ++k) {
      std::memcpy(copy.data(), screen.data(), screen.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
    copying += Clock::now() - t1;
    searching += t1 - t0;
    keys += Keys().size();
  }
  state.counters["ratio"] = double(searching.count()) / double(copying.count());
  state.counters["ms"] =
      std::chrono::duration<double, std::milli>(searching).count() / double(keys);
}
BENCHMARK(BM_LibrarySearchKeyOverScreenCopyRatio)->Unit(benchmark::kMillisecond);

// Opening the library of 100 000 timbres for browsing (SQLite's quick check
// of the file included) and its first search, which reads every name: what
// the page costs once, and what a search costs again after another process
// has added to the library.
void BM_LibraryOpenAndFirstSearch(benchmark::State& state) {
  BigLibrary();
  std::vector<LibraryRow> rows;
  for (auto _ : state) {
    Library library;
    std::string error;
    if (!library.Open(BigLibraryFile(), Library::Mode::kBrowse, error)) std::abort();
    benchmark::DoNotOptimize(Key(library, "", rows));
  }
}
BENCHMARK(BM_LibraryOpenAndFirstSearch)->Unit(benchmark::kMillisecond);

}  // namespace

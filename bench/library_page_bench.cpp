// A key in the library page's search line with 100 000 timbres in the
// library: the matches counted, the first rows fetched and the list drawn
// again, against drawing the same list without asking the library (the
// page's own drawing), block by block in turn so that a busy machine slows
// both alike. The counter "ratio" is a key's time over the drawing's; "ms"
// is a key's time, to hold against a display frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_pages.h"
#include "library/program_library.h"
#include "library_page/library_page.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTimbres = 100000;
const char* const kWords[] = {"Piano", "Strings", "Brass", "Organ", "Bass", "Choir",  "Harp",
                              "Flute", "Bell",    "Synth", "Pad",   "Lead", "Guitar", "Drum"};

// A library of kTimbres timbres named by a word and a number, found in 100
// files; made once per run in a scratch folder.
const std::string& LibraryFile() {
  static const std::string path = [] {
    std::string templ = (fs::temp_directory_path() / "timbrist-page-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(templ.data());
    const std::string file = (dir / "library.db").string();
    Library library;
    std::string error;
    if (!library.Open(file, Library::Mode::kWrite, error))
      std::fprintf(stderr, "%s\n", error.c_str());
    constexpr int kFilesMade = 100;
    for (int f = 0; f < kFilesMade; ++f) {
      std::vector<TimbreAt> timbres;
      for (int i = 0; i < kTimbres / kFilesMade; ++i) {
        const unsigned n = static_cast<unsigned>(f * (kTimbres / kFilesMade) + i);
        TimbreAt t;
        char name[16];
        std::snprintf(name, sizeof name, "%s %u", kWords[n % 14], n % 9973);
        for (size_t c = 0; c < 10; ++c) t.bytes[c] = c < std::strlen(name) ? name[c] : ' ';
        for (size_t c = 10; c < t.bytes.size(); ++c) t.bytes[c] = uint8_t((n * 31 + c * 7) % 101);
        t.at = static_cast<uint64_t>(i) * 256;
        t.kind = PlaceKind::kOffset;
        timbres.push_back(t);
      }
      const std::string source = (dir / ("SONG" + std::to_string(f) + ".MID")).string();
      const std::vector<uint8_t> contents(source.begin(), source.end());
      AddResult result;
      if (!library.AddFile({source, contents.size(), f}, contents, timbres, result, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return file;
  }();
  return path;
}

// The page as the TIMBRE menu opens it, its library open for browsing.
void OpenPage() {
  bench::BuildPagesOn("vga");
  libraryState = LibraryState{};
  libraryPageState = LibraryPageState{};
  std::string error;
  if (!libraryState.Shelf.Open(LibraryFile(), Library::Mode::kBrowse, error))
    std::fprintf(stderr, "%s\n", error.c_str());
  FindInLibrary();
}

// The texts typed in turn: a key more, a key less, as a user narrows and
// widens a search.
const char* const kTyped[] = {"p", "pa", "pad", "pad 1", "pad", "pa", "p", ""};

void BM_LibraryKeyOverDrawing(benchmark::State& state) {
  OpenPage();
  constexpr int kBlock = 8;
  Clock::duration keys{}, drawing{};
  int64_t keyCount = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      libraryPageState.SearchText = kTyped[i % std::size(kTyped)];
      FindInLibrary();
    }
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) DrawLibraryList();
    benchmark::ClobberMemory();
    drawing += Clock::now() - t1;
    keys += t1 - t0;
    keyCount += kBlock;
  }
  ReleaseAllUnder();
  state.counters["ratio"] =
      std::chrono::duration<double>(keys).count() / std::chrono::duration<double>(drawing).count();
  state.counters["ms"] = std::chrono::duration<double, std::milli>(keys).count() / keyCount;
  state.counters["matches"] = libraryPageState.MatchCount;
}
BENCHMARK(BM_LibraryKeyOverDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

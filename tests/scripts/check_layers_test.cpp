// scripts/check-layers on a small tree of its own: two layers, low and high,
// and one include planted per case, spelled as a program's file might spell
// it. The check must find the file the compiler would find, however the
// include is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

struct Outcome {
  int code = -1;
  std::string output;
};

Outcome CheckLayers(const fs::path& root) {
  const std::string command = std::string("bash ") + TIMBRIST_SOURCE_DIR +
                              "/scripts/check-layers '" + root.string() + "' 2>&1";
  Outcome out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.output.append(buffer, n);
    const int status = ::pclose(p);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

struct Case {
  const char* file;     // where the include is planted
  const char* include;  // the line planted
  const char* extra;    // a header planted beside it, or ""
  bool passes;
  const char* named;  // a text the complaint must hold, if it fails
};

TEST(CheckLayers, ReadsIncludesAsTheCompilerFindsThem) {
  const Case cases[] = {
      {"low/a.cpp", "#include \"high/b.h\"", "", false, "high/b.h, a higher layer"},
      {"low/a.cpp", "#include \"../high/b.h\"", "", false, "high/b.h, a higher layer"},
      {"low/deep/a.cpp", "#include \"../../high/b.h\"", "", false, "high/b.h, a higher layer"},
      {"low/a.cpp", "#include <high/b.h>", "", false, "high/b.h, a higher layer"},
      {"low/a.cpp", "#  include   <high/b.h>  // spaced", "", false, "high/b.h, a higher layer"},
      // Relative to the including file first: low/high/b.h is low's own.
      {"low/a.cpp", "#include \"high/b.h\"", "low/high/b.h", true, ""},
      {"low/a.cpp", "#include \"tests/low/low_harness.h\"", "", false, "a header of tests/"},
      {"low/a.cpp", "#include \"../bench/bench_low.h\"", "", false, "a header of bench/"},
      {"high/b.cpp", "#include \"../low/a.h\"", "", true, ""},
      {"high/b.cpp", "#include <low/a.h>", "", true, ""},
      {"high/b.cpp", "#include \"b.h\"", "", true, ""},
      {"high/b.cpp", "#include <vector>", "", true, ""},
      {"tests/low/a_test.cpp", "#include \"high/b.h\"", "", true, ""},
      {"tests/low/a_test.cpp", "#include \"low/low_harness.h\"", "", true, ""},
      {"bench/low_bench.cpp", "#include \"bench/bench_low.h\"\n#include <high/b.h>", "", true, ""},
      {"stray/c.cpp", "#include \"low/a.h\"", "", false, "stray/c.cpp: in no layer"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const fs::path root =
        fs::path(testing::TempDir()) / ("check_layers_" + std::to_string(index++));
    fs::remove_all(root);
    Write(root / "scripts/layers.txt", "# lowest first\nlow\nhigh\n");
    Write(root / "low/a.h", "#pragma once\n");
    Write(root / "high/b.h", "#pragma once\n#include \"low/a.h\"\n");
    Write(root / "tests/low/low_harness.h", "#pragma once\n#include \"high/b.h\"\n");
    Write(root / "bench/bench_low.h", "#pragma once\n");
    if (*c.extra) Write(root / c.extra, "#pragma once\n");
    Write(root / c.file, std::string(c.include) + "\n");

    const Outcome out = CheckLayers(root);
    const std::string what = std::string(c.file) + ": " + c.include + "\n" + out.output;
    if (c.passes) {
      EXPECT_EQ(out.code, 0) << what;
    } else {
      EXPECT_EQ(out.code, 1) << what;
      EXPECT_NE(out.output.find(c.named), std::string::npos) << what;
    }
    fs::remove_all(root);
  }
}

TEST(CheckLayers, RefusesASubFolderAsALayer) {
  const fs::path root = fs::path(testing::TempDir()) / "check_layers_sub";
  fs::remove_all(root);
  Write(root / "scripts/layers.txt", "low\nlow/sub\n");
  Write(root / "low/a.h", "#pragma once\n");
  const Outcome out = CheckLayers(root);
  EXPECT_EQ(out.code, 2) << out.output;
  EXPECT_NE(out.output.find("'low/sub' is not a top-level folder"), std::string::npos)
      << out.output;
  fs::remove_all(root);
}

}  // namespace

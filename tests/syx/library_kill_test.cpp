// A library add killed in the middle of its run: every file in the library
// whole, every file the run said it added among them, and a new run goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/library/library_harness.h"

namespace {

using librarytest::Scratch;
using librarytest::Timbre;

constexpr int kBanks = 1500;
constexpr int kLinesBeforeKill = 40;

// One number an SQL query gives.
int64_t Count(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  int64_t n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

TEST(LibraryKilled, ARunKilledInTheMiddleLeavesEveryFileWholeOrOut) {
  Scratch scratch;
  // Banks of 64 timbres each, none shared: a file in the library must have
  // all 64 places.
  for (int b = 0; b < kBanks; ++b) {
    std::vector<TimbreBytes> timbres;
    for (int s = 0; s < 64; ++s) timbres.push_back(Timbre("K" + std::to_string(b), b * 64 + s));
    char name[32];
    std::snprintf(name, sizeof name, "m/B%04d.BNK", b);
    scratch.Write(name, librarytest::BankFile(timbres));
  }
  const std::string library = scratch.Path("lib.db");
  const std::string program = std::string(TIMBRIST_BINARY_DIR) + "/timbrist-syx";
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  // A pipe of about 850 lines: the adder runs on while the lines are read
  // (it writes them a batch at a time, each once its files are in the
  // library, so the kill finds it in the middle of a later batch, or waiting
  // to write one's lines), but cannot write all 1500 lines and finish the run
  // however slow the reading is.
  ::fcntl(pipe[1], F_SETPIPE_SZ, 65536);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe[1], 1);
    ::close(pipe[0]);
    ::execl(program.c_str(), program.c_str(), "library", "--library", library.c_str(), "add",
            scratch.Path("m").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  FILE* lines = ::fdopen(pipe[0], "r");
  int seen = 0;
  char line[4096];
  while (seen < kLinesBeforeKill && std::fgets(line, sizeof line, lines))
    if (std::string(line).find(": 64 timbres, 64 new") != std::string::npos) ++seen;
  ASSERT_EQ(seen, kLinesBeforeKill) << "the run ended early: " << line;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fclose(lines);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run had ended before the kill";

  EXPECT_EQ(
      Count(library, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"),
      0);
  const int64_t files = Count(library, "SELECT count(*) FROM files");
  EXPECT_GE(files, kLinesBeforeKill);
  EXPECT_LT(files, kBanks);
  EXPECT_EQ(Count(library,
                  "SELECT count(*) FROM files f WHERE (SELECT count(*) FROM places WHERE file = "
                  "f.id) != 64"),
            0)
      << "a file half in the library";
  EXPECT_EQ(Count(library, "SELECT count(*) FROM timbres"), files * 64);

  // The next run adds the rest.
  const std::string again =
      program + " library --library " + library + " add " + scratch.Path("m") + " | tail -n 1";
  FILE* run = ::popen(again.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string total;
  while (std::fgets(line, sizeof line, run)) total += line;
  EXPECT_EQ(::pclose(run), 0);
  EXPECT_EQ(total, std::to_string(kBanks) + " files read, " +
                       std::to_string((kBanks - files) * 64) + " timbres new, " +
                       std::to_string(files * 64) + " known, 0 files skipped\n");
}

}  // namespace

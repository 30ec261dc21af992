// Undo through the whole program: the set-up's history outlives an editor's
// run and ends with Alt+R's reset to the built-in set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/session_harness.h"

namespace {

using session::Outcome;
using session::Session;

TEST(UndoSession, TheSetUpsHistorySpansEditorsAndEndsWithTheReset) {
  Session s;
  s.UseShippedDisk();
  // Part 1 plays program 68 (44h) on channel 2: Up in its editor, out and
  // in again, Ctrl+Z, Ctrl+Y; the master editor's Ctrl+Z takes the program
  // back too. Then Alt+R, and in the part editor Ctrl+Z has nothing.
  const Outcome run = s.Run(
      std::string(session::kPassNotice) +
          "key I\nwait 3000\nkey Space\nwait 500\nkey Up\nwait 300\nkey Esc\nwait 500\n"
          "key Space\nwait 500\nkey Ctrl+Z\nwait 300\nkey Ctrl+Y\nwait 300\nkey Esc\nwait 500\n"
          "key Right\nwait 300\nkey Space\nwait 500\nkey Ctrl+Z\nwait 300\nkey Esc\nwait 500\n"
          "key Left\nwait 300\nkey Alt+R\nwait 4000\nkey Space\nwait 500\nkey Ctrl+Z\nwait 300\n"
          "key Esc\nwait 500\nkey Q\nwait 200\nkey Y\n",
      {"--module", "sim"});
  ASSERT_EQ(run.code, 0) << run.Text();
  std::vector<std::string> programs;
  for (const std::string& m : run.Lines("midi-out"))
    if (m.rfind("C1 ", 0) == 0) programs.push_back(m);
  // INITIALIZE's set-up sends C1 44 first; Alt+R resets the module by its
  // reset message alone.
  EXPECT_EQ(programs, (std::vector<std::string>{"C1 44", "C1 45", "C1 44", "C1 45", "C1 44"}));
  const std::vector<uint64_t> beeps = run.Times("beep");
  ASSERT_EQ(beeps.size(), 2u) << "one beep, for the Ctrl+Z after the reset";
  // After it only the part cursor's all-notes-off (B1 7B 00) as the editor
  // is left.
  for (const std::string& line : run.log) {
    if (line.find(" midi-out ") == std::string::npos) continue;
    if (std::stoull(line) > beeps[0]) {
      EXPECT_NE(line.find("midi-out B1 7B 00"), std::string::npos) << line;
    }
  }
}

}  // namespace

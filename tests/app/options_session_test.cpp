// The timbrist program's start with the user's options file and --no-notice,
// run as a user runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/session_harness.h"
#include "tests/editing/golden_harness.h"

namespace {

using session::Outcome;
using session::Screen;
using session::Session;

// From the start to the system page and out again: the notice's two pages
// passed when it shows, the information screen, I for the built-in set-up.
std::string ToTheSystemPageAndOut(bool notice) {
  return std::string("wait 500\nscreenshot start\n") +
         (notice ? "wait 9600\nkey Enter\nwait 10100\nkey Enter\nwait 4200\n" : "wait 4200\n") +
         "key I\nwait 3000\nscreenshot system\nkey Q\nwait 200\nkey Y\n";
}

TEST(OptionsSession, NoNoticeGoesStraightToTheInformationScreen) {
  struct Case {
    std::string file;  // the options file; none when empty
    std::vector<std::string> commandLine;
    bool notice;
  };
  const Case cases[] = {
      {"", {"--module", "sim"}, true},
      {"--no-notice\n", {"--module", "sim"}, false},
      {"", {"--module", "sim", "--no-notice"}, false},
      {"# returning user\n--no-notice\n--module sim\n", {}, false},
  };
  for (const Case& c : cases) {
    Session s;
    s.UseShippedDisk();
    if (!c.file.empty()) s.WriteOptionsFile(c.file);
    const Outcome run = s.Run(ToTheSystemPageAndOut(c.notice), c.commandLine);
    const std::string what = c.file + testing::PrintToString(c.commandLine);
    ASSERT_EQ(run.code, 0) << what << "\n" << run.errors << run.Text();
    const Screen start(s.File("start.png"));
    ASSERT_TRUE(start.Loaded()) << what;
    EXPECT_EQ(start.TextAt(1, 1, 19) == "Making Window Files", !c.notice)
        << what << ": " << start.TextAt(1, 1, 40);
    // The set-up went to the module and the system page came up.
    EXPECT_FALSE(run.Lines("midi-out").empty()) << what;
    const Screen system(s.File("system.png"));
    ASSERT_TRUE(system.Loaded()) << what;
    EXPECT_EQ(system.TextAt(39, 22, 38), "SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit") << what;
  }
}

TEST(OptionsSession, TheFileGivesTheStartItsOptionsUnderTheCommandLine) {
  struct Case {
    std::string file;
    std::vector<std::string> commandLine;
    int code;            // 2: the start refused; 0: the program runs
    int height;          // of the screenshots, when the program runs
    std::string errors;  // what standard error holds (FILE for the options file's path)
  };
  const Case cases[] = {
      {"--module sim\n--adapter cga\n", {}, 0, 200, ""},
      {"--module sim\n--adapter cga\n", {"--adapter", "ega"}, 0, 350, ""},
      {"--adapter cga\n--scale huge\n",
       {"--module", "sim"},
       2,
       0,
       "timbrist: FILE, line 2: --scale takes a whole number from 1 to 8, not 'huge'\n"},
      {"--adapter cga\n--scale huge\n", {"--module", "sim", "--no-config"}, 0, 350, ""},
      {"--module sim\n--module-fault loud\n",
       {},
       2,
       0,
       "timbrist: FILE, line 2: unknown module fault 'loud'"},
  };
  for (const Case& c : cases) {
    Session s;
    s.UseShippedDisk();
    s.WriteOptionsFile(c.file);
    const Outcome run = s.Run("wait 500\nscreenshot start\nwait 60000\n", c.commandLine);
    const std::string what = c.file + testing::PrintToString(c.commandLine);
    std::string errors = c.errors;
    if (const size_t at = errors.find("FILE"); at != std::string::npos)
      errors.replace(at, 4, s.OptionsFile().string());
    if (c.code == 2) {
      EXPECT_EQ(run.code, 2) << what << "\n" << run.errors;
      EXPECT_EQ(run.errors.substr(0, errors.size()), errors) << what;
      EXPECT_FALSE(std::filesystem::exists(s.File("start.png")))
          << what << ": the program did not start";
      continue;
    }
    EXPECT_NE(run.code, 2) << what << "\n" << run.errors;
    const golden::Picture start = golden::LoadPng(s.File("start.png").string());
    EXPECT_EQ(start.height, c.height) << what;
  }
}

}  // namespace

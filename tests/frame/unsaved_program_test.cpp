// What the program reports as unsaved, after whole runs of it: INITIALIZE's
// set-up is the kept one, an editor's change is unsaved until it is taken
// back, an edited copy until it is inserted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/librarian.h"
#include "frame/startup.h"
#include "model/unsaved_work.h"
#include "tests/platform/pc_harness.h"
#include "tests/toolkit/toolkit_harness.h"

namespace {

constexpr const char* kPassNotice = "wait 10100\nkey Enter\nwait 10100\nkey Enter\nwait 4200\n";

TEST(UnsavedProgram, TheSetUpAndTheCopyAsTheProgramLeavesThem) {
  struct Case {
    const char* what;
    std::string keys;  // on the SYSTEM menu
    uint8_t lost;
  };
  const std::string copyAndEdit =
      "key T\nwait 1000\nkey Right\nwait 200\nkey G\nwait 8000\nkey Enter\nwait 500\n"
      "key E\nwait 1500\nkey Left\nwait 100\nkey Up\nwait 300\n";
  const Case cases[] = {
      {"INITIALIZE's set-up, nothing changed", "", 0},
      {"part 1's level up",
       "key Space\nwait 500\nkey Right\nwait 100\nkey Right\nwait 100\nkey Right\nwait 100\n"
       "key Up\nwait 300\nkey Esc\nwait 500\n",
       kUnsavedSetUp},
      {"part 1's level up and taken back",
       "key Space\nwait 500\nkey Right\nwait 100\nkey Right\nwait 100\nkey Right\nwait 100\n"
       "key Up\nwait 300\nkey Ctrl+Z\nwait 300\nkey Esc\nwait 500\n",
       0},
      {"a copy edited", copyAndEdit + "key Esc\nwait 1000\nkey Esc\nwait 800\n", kUnsavedCopy},
      {"a copy edited and released",
       copyAndEdit +
           "key Esc\nwait 1000\nkey Enter\nwait 300\nkey Y\nwait 300\nkey Esc\nwait 800\n",
       0},
  };
  for (const Case& c : cases) {
    pctest::ScratchDir dir;
    std::filesystem::copy_file(std::filesystem::path(TIMBRIST_SOURCE_DIR) / "disk" / "INITBANK.BNK",
                               dir.path() / "INITBANK.BNK");
    const std::string script =
        std::string(kPassNotice) + "key I\nwait 3000\n" + c.keys + "key Q\nwait 200\nkey Y\n";
    const tktest::Outcome run = tktest::Run("vga", script, TimbristMain,
                                            {"--module", "sim", "--disk", dir.path().string()});
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.LogText();
    // The banks went with the store at the end of the run; the set-up and
    // the copy are still there to compare.
    EXPECT_EQ(UnsavedWork(modelState.TimbreCopied != 0), c.lost) << c.what;
  }
}

}  // namespace

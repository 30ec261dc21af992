// The starter bank through the program: loaded from disk into bank 2, shown
// by name in every slot, and sent to the simulated module whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "starter/starter_bank.h"
#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

TEST(StarterSession, LoadedIntoBankTwoEverySlotNamedAndSent) {
  Session s;
  s.UseShippedDisk();
  ASSERT_TRUE(s.HasDiskFile("STARTER.BNK")) << "shipped on the disk";
  std::string script = std::string(kPassNotice) +
                       "key I\nwait 3000\nkey T\nwait 1000\nkey Right\nwait 200\n"
                       "key L\nwait 300\nkey L\nwait 200\ntype STARTER\nkey Enter\nwait 8000\n";
  // Each page twice: the cursor on its first row hides that name, one row
  // down shows it.
  for (int page = 0; page < 4; ++page) {
    const std::string n = std::to_string(page);
    script += "screenshot page" + n + "\nkey Down\nwait 200\nscreenshot page" + n +
              "-down\nkey Up\nwait 200\n";
    if (page < 3) script += "key PgDn\nwait 300\n";
  }
  script += "key Esc\nwait 500\nkey Q\nwait 200\nkey Y\n";
  const Outcome run =
      s.Run(script, {"--module", "sim", "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(run.code, 0) << run.Text();
  EXPECT_TRUE(run.Lines("beep").empty()) << "no error on the way\n" << run.Text();

  const auto timbres = StarterTimbres();
  for (int page = 0; page < 4; ++page) {
    const std::string n = std::to_string(page);
    const Screen shown(s.File("page" + n + ".png")), below(s.File("page" + n + "-down.png"));
    EXPECT_EQ(shown.MessageLine(), "TIMBRE : <L>oad, <S>ave, <Esc>, <Rtn>");
    for (int row = 0; row < 16; ++row) {
      const int slot = 16 * page + row;
      const std::string name(timbres[static_cast<size_t>(slot)].common.name,
                             timbres[static_cast<size_t>(slot)].common.name + 10);
      EXPECT_EQ((row == 0 ? below : shown).TextAt(65, 3 + row, 10), name) << "slot " << slot + 1;
    }
  }
  // Every timbre in the module's timbre memory, as the program sent it:
  // one data set a slot, each taken (the module drops a bad checksum).
  int dataSets = 0;
  for (const std::string& m : run.Lines("midi-out"))
    dataSets += m.rfind("F0 41 10 16 12 08 ", 0) == 0;
  EXPECT_EQ(dataSets, 64);
  const auto memory = s.ModuleState();
  int differ = 0;
  for (int slot = 0; slot < 64; ++slot)
    for (int i = 0; i < kTimbreBytes; ++i) {
      const auto it = memory.find({0x08, 256 * slot + i});
      if (it == memory.end() || it->second != timbres[static_cast<size_t>(slot)][i]) ++differ;
    }
  EXPECT_EQ(differ, 0) << "bytes of timbre memory that are not the starter bank's";
}

}  // namespace

// The partial reserves through the whole program: Esc in the reserve editor
// leaves the set-up as it was, and a set-up that reserves more partials than
// the module has is refused when loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/session_harness.h"

namespace {

using session::kPassNotice;
using session::Outcome;
using session::Screen;
using session::Session;

constexpr size_t kReservesAt = 256 + 4;  // the nine reserves in an .MTS

std::vector<int> Reserves(const std::string& mts) {
  std::vector<int> out;
  for (size_t i = 0; i < 9 && kReservesAt + i < mts.size(); ++i)
    out.push_back(static_cast<uint8_t>(mts[kReservesAt + i]));
  return out;
}

// The module's nine reserves (system area 10 00 04..0C) at the end of the run.
std::vector<int> ModuleReserves(const Session& s) {
  const auto memory = s.ModuleState();
  std::vector<int> out;
  for (int i = 0; i < 9; ++i) {
    const auto at = memory.find({0x10, 4 + i});
    out.push_back(at == memory.end() ? -1 : at->second);
  }
  return out;
}

const std::string kStart = std::string(kPassNotice) + "key I\nwait 3000\n";
const std::string kQuit = "key Q\nwait 200\nkey Y\n";

std::string SaveSystem(const std::string& name) {
  return "key S\nwait 300\nkey S\nwait 200\ntype " + name + "\nkey Enter\nwait 1500\n";
}

const std::vector<int> kBuiltIn = {3, 10, 6, 4, 3, 0, 0, 0, 6};

// Up on part 1's RESERVE opens the reserve editor with part 1 at 4; Esc
// there, and the part editor, the saved set-up and the module all have the
// built-in 32 partials again. Then a copy of that file with part 1 at 4 (33
// partials) is loaded: "FILE IS DAMAGED !", and the set-up, saved again, and
// the module are as they were.
TEST(ReserveSession, EscLeavesTheSetUpAsItWasAndA33PartialSetUpIsRefused) {
  Session s;
  s.UseShippedDisk();
  const Outcome first =
      s.Run(kStart +
                "key Space\nwait 500\nkey Right\nwait 100\nkey Right\nwait 100\nkey Up\n"
                "wait 300\nscreenshot editing\nkey Esc\nwait 1500\nscreenshot back\nkey Esc\n"
                "wait 500\n" +
                SaveSystem("AFTERESC") + kQuit,
            {"--module", "sim", "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(first.code, 0) << first.Text();
  EXPECT_EQ(Screen(s.File("editing.png")).TextAt(39, 10, 3), "  4") << "part 1 in the editor";
  EXPECT_EQ(Screen(s.File("back.png")).TextAt(57, 6, 3), "  3") << "the part editor's RESERVE";
  const std::string saved = s.DiskFile("AFTERESC.MTS");
  EXPECT_EQ(Reserves(saved), kBuiltIn);
  EXPECT_EQ(ModuleReserves(s), kBuiltIn);

  std::string greedy = saved;
  greedy[kReservesAt] = 4;
  s.WriteDiskFile("GREEDY.MTS", greedy);
  const Outcome second =
      s.Run(kStart +
                "key L\nwait 300\nkey L\nwait 200\ntype GREEDY\nkey Enter\nwait 700\n"
                "screenshot refused\nwait 3000\n" +
                SaveSystem("AFTERBAD") + kQuit,
            {"--module", "sim", "--module-state", s.File("module.txt").string()});
  ASSERT_EQ(second.code, 0) << second.Text();
  EXPECT_EQ(Screen(s.File("refused.png")).MessageLine(), "FILE IS DAMAGED !");
  EXPECT_EQ(Reserves(s.DiskFile("AFTERBAD.MTS")), kBuiltIn);
  EXPECT_TRUE(s.DiskFile("AFTERBAD.MTS") == saved) << "the set-up as it was";
  EXPECT_EQ(ModuleReserves(s), kBuiltIn);
}

}  // namespace

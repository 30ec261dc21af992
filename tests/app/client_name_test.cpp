// The MIDI client names on a JACK server of the test's own: timbrist's ports
// appear under --client-name, and mt32sim names its ports when it is ready.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/session_harness.h"
#include "tests/midi/jack_rig.h"

namespace {

TEST(ClientName, TheProgramsPortsAppearUnderTheNameGiven) {
  jacktest::JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  ASSERT_TRUE(rig.Start({"--name=Sim Two"})) << "JACK and mt32sim up";
  EXPECT_NE(
      rig.module.Output().find("mt32sim: ready, ports 'Sim Two:MIDI in' and 'Sim Two:MIDI out'\n"),
      std::string::npos)
      << rig.module.Output();
  session::Session s;
  s.UseShippedDisk();
  jacktest::Child program;
  ASSERT_TRUE(
      program.Start({std::string(TIMBRIST_BINARY_DIR) + "/timbrist", "--client-name", "Desk",
                     "--midi-api", "jack", "--midi-out", "Sim Two", "--midi-in", "Sim Two",
                     "--no-notice", "--no-config", "--disk", s.Disk().string()}));
  // The program's ports, as the server lists them once they are there.
  std::string ports;
  for (int i = 0; i < 200 && program.Running(); ++i) {
    ports = rig.Ports();
    if (ports.find(":MPU-401 out\n") != std::string::npos &&
        ports.find(":MPU-401 in\n") != std::string::npos)
      break;
    jacktest::SleepMs(50);
  }
  for (const char* port : {"MPU-401 out", "MPU-401 in"}) {
    const size_t at = ports.find(std::string(":") + port + "\n");
    ASSERT_NE(at, std::string::npos) << port << " in\n" << ports;
    const size_t start = ports.rfind('\n', at) + 1;
    EXPECT_EQ(ports.compare(start, 4, "Desk"), 0) << ports.substr(start, at - start);
  }
  EXPECT_EQ(ports.find("Timbrist"), std::string::npos) << ports;
  program.Stop();
}

}  // namespace

// End to end through a real JACK server of the tests' own: the program's card
// on RtMidi's JACK ports on one side, mt32sim as a process of its own on the
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "midi/exclusive.h"
#include "midi/midi_hooks.h"
#include "midi/port_watch.h"
#include "model/addresses.h"
#include "monitor/input_monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/host_parts.h"
#include "platform/midiport/midi_port.h"
#include "platform/mpu401/mpu401_card.h"
#include "tests/midi/jack_rig.h"
#include "tests/midi/midi_harness.h"

namespace {

using jacktest::FindOnPath;
using jacktest::JackRig;
using jacktest::Monotonic;
using miditest::Bytes;
using miditest::Hex;

// The module's memory as its state file has it: (area, offset) -> byte.
std::map<std::pair<int, int>, int> ReadState(const std::string& path) {
  std::map<std::pair<int, int>, int> bytes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string area, offset, b;
    words >> area >> offset;
    const int a = std::stoi(area, nullptr, 16), o = std::stoi(offset, nullptr, 16);
    for (int i = 0; words >> b; ++i) bytes[{a, o + i}] = std::stoi(b, nullptr, 16);
  }
  return bytes;
}

// A link that notes when each message is handed to RtMidi.
class StampedLink final : public pc::MidiLink {
 public:
  StampedLink(std::unique_ptr<pc::MidiLink> inner, std::vector<uint64_t>& leaves)
      : inner_(std::move(inner)), leaves_(leaves) {}
  bool Send(const pc::MidiMessage& m, uint64_t now) override {
    const bool sent = inner_->Send(m, now);
    if (m.size() == 11) leaves_.push_back(Monotonic());
    return sent;
  }
  void Receive(uint64_t now, std::vector<pc::MidiMessage>& into) override {
    inner_->Receive(now, into);
  }
  bool Lost() const override { return inner_->Lost(); }
  void Shutdown() override { inner_->Shutdown(); }

 private:
  std::unique_ptr<pc::MidiLink> inner_;
  std::vector<uint64_t>& leaves_;
};

namespace session_text {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace session_text

uint64_t Median(std::vector<uint64_t> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// disk/STARTER.BNK: what mt32sim's timbre memory holds when it starts.
Bytes ShippedStarterBank() {
  std::ifstream in(std::string(TIMBRIST_SOURCE_DIR) + "/disk/STARTER.BNK", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void FillSlot(uint8_t slot) {
  TimbreSlot& s = StoreSlot(2, slot);
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>((slot * 5 + i) % 100);
}

TEST(JackEndToEnd, ASetUpGoesToTheModuleProgramAndABankComesBackByteForByte) {
  JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  const auto dir = tktest::RunDir();
  const std::string state = (dir / "module-state.txt").string(),
                    arrivals = (dir / "arrivals.txt").string();
  ASSERT_TRUE(rig.Start({"--module-state", state, "--arrivals", arrivals}))
      << "JACK and mt32sim up";

  uint8_t present = 0, error = 9;
  SystemImage image{};
  std::vector<Bytes> bank(64);
  const int code = pc::Run(
      {"--midi-out", "mt32sim", "--midi-in", "mt32sim"},
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        present = mpuState.MpuPresent;
        ResetTarget();  // as the menus put in the defaults
        ResetToDefaults();
        for (uint8_t s = 1; s <= 8; ++s) FillSlot(s);
        SendSystem();
        // One edit: master volume 64, as the system editor sends it.
        pc::Delay(100);
        modelState.image.systemArea.masterVolume = 64;
        exclusiveState.ExclusiveArea = kAreaSystem;
        SendDt1Byte(22, 64);
        pc::Delay(100);
        exclusiveState.TransferError = 0;
        ReceiveBank();
        error = exclusiveState.TransferError;
        image = modelState.image;
        for (int s = 0; s < 64; ++s) {
          const TimbreSlot& slot = StoreSlot(2, static_cast<uint8_t>(s + 1));
          for (int i = 0; i < 256; ++i) bank[s].push_back(slot[i]);
        }
      },
      pc::RealHostParts());

  // The one-byte edit again, timed where it leaves RtMidi: a card of our own
  // on the same ports, its link stamped.
  std::vector<uint64_t> calls, leaves;
  pc::Run(
      {},
      [&] {
        std::string why;
        auto ports = pc::OpenMidiPorts("mt32sim", "mt32sim", why);
        ASSERT_TRUE(ports) << why;
        pc::TheMachine().card = std::make_unique<pc::Mpu401Card>(
            std::make_unique<StampedLink>(std::move(ports), leaves));
        miditest::FreshProgramState();
        miditest::StartDriver();
        exclusiveState.ExclusiveArea = kAreaSystem;
        for (int i = 0; i < 20; ++i) {
          calls.push_back(Monotonic());
          SendDt1Byte(22, 64);
          pc::Delay(30);
        }
      },
      pc::RealHostParts());

  EXPECT_EQ(rig.module.Stop(), 0);
  EXPECT_EQ(rig.jack.Stop(), 0);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(present, 1) << "the card found on the JACK ports";
  EXPECT_EQ(error, 0);

  // The set-up, byte for byte in the module's memory.
  const auto memory = ReadState(state);
  int differ = 0;
  auto expect = [&](int area, int offset, int value) {
    auto it = memory.find({area, offset});
    if (it == memory.end() || it->second != value) ++differ;
  };
  for (int i = 0; i < 144; ++i) expect(0x03, i, image.partSetup[i / 16][i % 16]);
  for (int i = 0; i < 256; ++i) expect(0x03, 144 + i, image.rhythmSetup[i / 4][i % 4]);
  for (int i = 0; i < 1024; ++i) expect(0x05, i, image.patchMemory[i / 8][i % 8]);
  for (int i = 0; i < 23; ++i) expect(0x10, i, image.systemArea[i]);
  EXPECT_EQ(differ, 0) << "bytes of the set-up that the module does not hold";

  // The bank, as the module's messages: timbres 1..8 as sent, the rest as
  // the module starts and resets: the starter bank.
  const Bytes starter = ShippedStarterBank();
  ASSERT_EQ(starter.size(), 16384u);
  for (int s = 0; s < 64; ++s) {
    Bytes timbre;
    for (int i = 0; i < 246; ++i)
      timbre.push_back(s < 8 ? static_cast<uint8_t>(((s + 1) * 5 + 8 + i) % 100)
                             : starter[256 * s + i]);
    EXPECT_EQ(bank[s], miditest::Dt1Message(0x08, s * 256, timbre)) << "slot " << s + 1;
  }

  // How long the one-byte edits took to leave RtMidi and to reach the module.
  std::ifstream in(arrivals);
  std::vector<uint64_t> arrived;
  for (std::string line; std::getline(in, line);)
    if (line.find("F0 41 10 16 12 10 00 16 40") != std::string::npos)
      arrived.push_back(std::stoull(line));
  // A message lost only where JACK itself missed cycles in this run (then
  // the arrivals cannot be paired with the sends: the times are not given).
  const long xruns = rig.Xruns();
  std::printf("%zu of 21 edits reached the module; JACK reported %ld xruns in this run\n",
              arrived.size(), xruns);
  ASSERT_EQ(leaves.size(), 20u);
  if (arrived.size() < 21u && xruns > 0) {
    EXPECT_GE(arrived.size() + static_cast<size_t>(xruns), 21u)
        << "no more edits lost than JACK reported xruns";
    return;
  }
  ASSERT_EQ(arrived.size(), 21u) << "the edit of the first run and 20 timed ones";
  arrived.erase(arrived.begin());
  std::vector<uint64_t> toLeave, toArrive;
  for (size_t i = 0; i < 20; ++i) {
    toLeave.push_back(leaves[i] - calls[i]);
    toArrive.push_back(arrived[i] - calls[i]);
  }
  std::printf(
      "SendDt1Byte to RtMidi's send: median %.2f ms; to the module process: median %.2f ms; "
      "the message's wire time 3.52 ms\n",
      Median(toLeave) / 1000.0, Median(toArrive) / 1000.0);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A fresh mt32sim holds the starter bank: G (the bank receive) brings its
// 64 timbres into bank 2, the names a user then sees, byte for byte as
// disk/STARTER.BNK has them; with --module-init the module starts as that
// file says instead.
TEST(JackEndToEnd, AFreshModuleGivesTheStarterBank) {
  const Bytes starter = ShippedStarterBank();
  ASSERT_EQ(starter.size(), 16384u);
  const auto dir = tktest::RunDir();
  const std::string blank = (dir / "blank-state.txt").string();
  std::ofstream(blank) << "# the module as it powers on\n";
  for (const bool init : {false, true}) {
    JackRig rig;
    if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
    ASSERT_TRUE(rig.Start(init ? std::vector<std::string>{"--module-init", blank}
                               : std::vector<std::string>{}));
    uint8_t error = 9;
    std::vector<Bytes> bank(64);
    const int code = pc::Run(
        {"--midi-out", "mt32sim", "--midi-in", "mt32sim"},
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          ReceiveBank();
          error = exclusiveState.TransferError;
          for (int s = 0; s < 64; ++s) {
            const TimbreSlot& slot = StoreSlot(2, static_cast<uint8_t>(s + 1));
            for (int i = 0; i < 256; ++i) bank[s].push_back(slot[i]);
          }
        },
        pc::RealHostParts());
    EXPECT_EQ(rig.module.Stop(), 0);
    EXPECT_EQ(rig.jack.Stop(), 0);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(error, 0) << "init " << init;
    for (int s = 0; s < 64; ++s) {
      const Bytes timbre =
          init ? Bytes(246, 0) : Bytes(starter.begin() + 256 * s, starter.begin() + 256 * s + 246);
      EXPECT_EQ(std::string(bank[s].begin() + 8, bank[s].begin() + 18),
                std::string(timbre.begin(), timbre.begin() + 10))
          << "slot " << s + 1 << ", init " << init;
      EXPECT_EQ(bank[s], miditest::Dt1Message(0x08, s * 256, timbre))
          << "slot " << s + 1 << ", init " << init;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// --list-midi lists the ports of the MIDI system chosen: JACK's with a
// server running; ALSA, chosen where it cannot be opened, is not replaced by
// JACK.
TEST(JackEndToEnd, TheModulesPortsAreListedOnTheSystemChosen) {
  JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  ASSERT_TRUE(rig.Start());
  struct Case {
    const char* api;
    bool listed;  // JACK's ports, mt32sim's among them
  };
  std::vector<Case> cases = {{"jack", true}};
  if (!std::filesystem::exists("/dev/snd/seq"))
    cases.push_back({"", true}), cases.push_back({"alsa", false});
  for (const Case& c : cases) {
    pc::MidiSystem system;
    system.api = c.api;
    std::FILE* list = std::tmpfile();
    testing::internal::CaptureStderr();
    const bool opened = pc::ListMidiPortsOn(list, system);
    const std::string told = testing::internal::GetCapturedStderr();
    std::rewind(list);
    std::string text;
    for (int ch; (ch = std::fgetc(list)) != EOF;) text += static_cast<char>(ch);
    std::fclose(list);
    SCOPED_TRACE(std::string("--midi-api '") + c.api + "'");
    if (c.listed) {
      EXPECT_NE(text.find("MIDI system: JACK"), std::string::npos) << text;
      EXPECT_NE(text.find("  0  mt32sim"), std::string::npos) << text;
      EXPECT_NE(text.find("input ports (--midi-in):\n  0  mt32sim"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, "") << "the ports' list is empty";
      EXPECT_EQ(told, "timbrist: no MIDI system (the ALSA sequencer cannot be opened)\n");
    }
    EXPECT_EQ(opened, c.listed);
  }
}

// A link closed while its output still has messages for the server to take:
// the port objects go only once no process cycle can still be reading what
// they free (RtMidi's output frees its ring buffers before it closes its
// client). On a server of 16-frame periods (a cycle every 0.33 ms), links
// made and closed one after another ended this process by a segmentation
// fault in about one run of this length in three when a virtual link's
// ports were left for RtMidi's destructors to close.
TEST(JackEndToEnd, LinksClosedWithMessagesUnderWayEndCleanly) {
  JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  ASSERT_TRUE(rig.Start({}, "16"));
  const pc::MidiMessage note = {0x90, 60, 100};
  for (int i = 0; i < 300; ++i) {
    std::string why;
    std::unique_ptr<pc::MidiLink> link = pc::OpenVirtualMidiPorts("closing", why);
    ASSERT_TRUE(link) << why;
    for (int n = 0; n < 50; ++n) link->Send(note, 0);
    link.reset();
  }
  EXPECT_EQ(rig.module.Stop(), 0);
  EXPECT_EQ(rig.jack.Stop(), 0);
}

// The server ending or the module's process killed (its ports leave the
// server with it) is the card's MIDI cable pulled: the card stays present, a
// message sent meanwhile goes nowhere without blocking, a request gets no
// reply; with the module (and the server) started again, the link finds the
// ports by their names within about a second and a request is answered.
TEST(JackEndToEnd, AServerOrModuleThatGoesAwayIsAPulledCableThatComesBack) {
  struct Case {
    const char* gone;
    bool killModule;
  };
  for (const Case c :
       {Case{"the module's process killed", true}, Case{"the server stopped", false}}) {
    JackRig rig;
    if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
    // A name of this test's own: a server name given up for a moment may be
    // taken by another run's server, whose module must not pass for ours.
    const std::string name = "mt32sim-" + std::to_string(::getpid());
    const auto dir = tktest::RunDir();
    const std::string blank = (dir / "blank-state.txt").string();
    std::ofstream(blank) << "# the module as it powers on\n";
    ASSERT_TRUE(rig.Start({"--name", name, "--module-init", blank})) << c.gone;
    bool present = false, goneSeen = false, sentOn = false, backSeen = false;
    uint8_t errorWhileGone = 0, errorBack = 9, stillPresent = 0;
    uint64_t sendTook = 0, backAfter = 0;
    Bytes reply;
    const int code = pc::Run(
        {"--midi-out", name, "--midi-in", name},
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          present = mpuState.MpuPresent;
          auto& card = static_cast<pc::Mpu401Card&>(*pc::TheMachine().card);
          c.killModule ? rig.module.Stop(SIGKILL) : rig.jack.Stop();
          for (int i = 0; i < 200 && card.cableIn(); ++i) pc::Delay(10);
          goneSeen = !card.cableIn();
          exclusiveState.ExclusiveArea = kAreaSystem;
          const uint64_t before = Monotonic();
          for (int i = 0; i < 100; ++i)
            SendDt1Byte(22, 64);  // more than RtMidi's buffer holds undrained
          sendTook = Monotonic() - before;
          sentOn = true;
          exclusiveState.ExclusiveArea = 0x08;
          exclusiveState.TransferError = 0;
          RequestRq1(0, 246);
          errorWhileGone = exclusiveState.TransferError;
          // The module back (on a server of its own again).
          const bool started = c.killModule ? rig.RestartModule() : rig.RestartServer();
          if (rig.nameTaken) return;  // another run's server took the name while ours was stopped
          ASSERT_TRUE(started) << c.gone << ": the rig up again";
          const uint64_t up = Monotonic();
          for (int i = 0; i < 400 && !card.cableIn(); ++i) pc::Delay(10);
          backSeen = card.cableIn();
          backAfter = Monotonic() - up;
          exclusiveState.TransferError = 0;
          RequestRq1(0, 246);
          errorBack = exclusiveState.TransferError;
          reply.assign(modelState.ReplyBuffer + 1, modelState.ReplyBuffer + 257);
          stillPresent = mpuState.MpuPresent;
        },
        pc::RealHostParts());
    // JACK's registry of server names is the machine's: a run beside this one
    // may take the name in the moment it is free. Then this case cannot be
    // tried here (it is not a fault of the program's).
    if (rig.nameTaken)
      GTEST_SKIP() << c.gone << ": the server's name " << rig.server
                   << " was taken by another run while it was stopped; run the test alone";
    std::printf(
        "%s: 100 messages into the pulled cable %.1f ms; the ports found again %.0f ms after they "
        "were there\n",
        c.gone, sendTook / 1000.0, backAfter / 1000.0);
    EXPECT_EQ(code, 0) << c.gone;
    EXPECT_TRUE(present) << c.gone;
    EXPECT_TRUE(goneSeen) << c.gone << ": the loss seen within 2 s";
    EXPECT_TRUE(sentOn) << c.gone;
    EXPECT_LT(sendTook, 2'000'000u)
        << c.gone << ": 100 messages at the wire's pace (3.5 ms each), never blocked";
    EXPECT_EQ(errorWhileGone, 1) << c.gone << ": no reply from a pulled cable";
    EXPECT_TRUE(backSeen) << c.gone << ": the ports found again";
    EXPECT_LT(backAfter, 2'500'000u) << c.gone << ": about a second after they are there";
    EXPECT_EQ(errorBack, 0) << c.gone;
    EXPECT_EQ(stillPresent, 1) << c.gone;
    EXPECT_EQ(reply, miditest::Dt1Message(0x08, 0, Bytes(246, 0)))
        << c.gone << ": the module's reply";
    EXPECT_EQ(rig.module.Stop(), 0) << c.gone;
  }
}

// A keyboard unplugged (its program's ports gone) leaves the way to the
// module as it was: what the program sends still arrives. Plugged in again,
// it is found by its name and what it plays is passed on again.
TEST(JackEndToEnd, AKeyboardUnpluggedAndPluggedInAgainPlaysThroughAgain) {
  JackRig rig;
  if (!rig.Installed()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  const auto dir = tktest::RunDir();
  const std::string arrivals = (dir / "arrivals.txt").string();
  ASSERT_TRUE(rig.Start({"--arrivals", arrivals})) << "JACK and mt32sim up";
  std::string why;
  std::unique_ptr<pc::MidiLink> keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
  ASSERT_TRUE(keyboard) << why;
  bool goneSeen = false, backSeen = false;
  const int code = pc::Run(
      {"--midi-out", "mt32sim", "--midi-in", "keyboard"},
      [&] {
        miditest::FreshProgramState();
        miditest::StartDriver();
        mpuState.CurrentChannel = 5;
        auto& card = static_cast<pc::Mpu401Card&>(*pc::TheMachine().card);
        keyboard.reset();
        for (int i = 0; i < 200 && card.cableIn(); ++i) pc::Delay(10);
        goneSeen = !card.cableIn();
        exclusiveState.ExclusiveArea = kAreaSystem;
        SendDt1Byte(22, 64);  // to the module, whose port is still there
        keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
        if (!keyboard) return;
        for (int i = 0; i < 300 && !card.cableIn(); ++i) pc::Delay(10);
        backSeen = card.cableIn();
        keyboard->Send({0x91, 0x40, 0x64}, 0);
        // On until its copy has reached mt32sim (5 s at most).
        const uint64_t end = pc::Micros() + 5'000'000;
        while (pc::Micros() < end &&
               session_text::ReadAll(arrivals).find(" 95 40 64\n") == std::string::npos) {
          MidiInputMonitor();
          pc::Delay(1);
        }
      },
      pc::RealHostParts());
  ASSERT_TRUE(keyboard) << why;
  keyboard.reset();
  EXPECT_EQ(rig.module.Stop(), 0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(goneSeen) << "the keyboard's going seen within 2 s";
  EXPECT_TRUE(backSeen) << "and its coming back within 3 s";
  const std::string received = session_text::ReadAll(arrivals);
  EXPECT_NE(received.find(" F0 41 10 16 12 10 00 16 40 1A F7\n"), std::string::npos)
      << "sent while the keyboard was gone:\n"
      << received;
  EXPECT_NE(received.find(" 95 40 64\n"), std::string::npos)
      << "the note on the selected part's channel:\n"
      << received;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The program's own ports, and who is connected to whom, as jack_lsp -c
// shows them: each port at the start of a line, the ports connected to it
// indented below it.
std::map<std::string, std::vector<std::string>> Connections(const JackRig& rig) {
  std::map<std::string, std::vector<std::string>> links;
  std::string port;
  std::istringstream lines(jacktest::Run("timeout 5 " + rig.lsp + " -c -s " + rig.server));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] != ' ')
      links[port = line];
    else
      links[port].push_back(line.substr(line.find_first_not_of(' ')));
  }
  return links;
}

// The module's program killed and started again: the program says the port
// has gone and that it is back, and its own ports stay under their names all
// the while. A keyboard that the user connected to the program's MIDI in
// stays connected: what it plays reaches the module again through the thru.
TEST(JackEndToEnd, AModulePulledAndPluggedAgainKeepsTheUsersOwnConnections) {
  JackRig rig;
  if (!rig.Installed() || FindOnPath("jack_connect").empty())
    GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  const auto dir = tktest::RunDir();
  const std::string arrivals = (dir / "arrivals.txt").string();
  ASSERT_TRUE(rig.Start({"--arrivals", arrivals})) << "JACK and mt32sim up";
  std::string why;
  std::unique_ptr<pc::MidiLink> keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
  ASSERT_TRUE(keyboard) << why;
  static std::vector<std::string> told;
  told.clear();
  std::map<std::string, std::vector<std::string>> before, after;
  std::string inPort, keyboardOut, connectSaid;
  bool noteArrived = false;
  auto wait = [](const std::function<bool()>& until, int ms) {
    const uint64_t end = pc::Micros() + static_cast<uint64_t>(ms) * 1000;
    while (!until() && pc::Micros() < end) {
      MidiInputMonitor();
      pc::Delay(1);
    }
    return until();
  };
  auto toldText = [](std::string_view text) {
    return [text] { return std::find(told.begin(), told.end(), text) != told.end(); };
  };
  const int code = pc::Run(
      {"--midi-out", "mt32sim", "--midi-in", "mt32sim"},
      [&] {
        miditest::FreshProgramState();
        midiHooks.ShowPortNews = [](std::string_view text) { told.emplace_back(text); };
        portWatchState.NewsShown = 1;
        miditest::StartDriver();
        mpuState.CurrentChannel = 5;
        before = Connections(rig);
        for (const auto& [port, to] : before) {
          if (port.size() > 11 && port.compare(port.size() - 11, 11, ":MPU-401 in") == 0)
            inPort = port;
          if (port.rfind("keyboard", 0) == 0 && port.find(":MIDI out") != std::string::npos)
            keyboardOut = port;
        }
        if (inPort.empty() || keyboardOut.empty()) return;
        // The user's patchbay: the keyboard to the program's MIDI in.
        connectSaid = jacktest::Run(FindOnPath("jack_connect") + " '" + keyboardOut + "' '" +
                                    inPort + "' 2>&1");
        before = Connections(rig);
        rig.module.Stop(SIGKILL);
        if (!wait(toldText(kMidiPortLostText), 5'000) || !rig.RestartModule()) return;
        if (!wait(toldText(kMidiPortBackText), 5'000)) return;
        after = Connections(rig);
        keyboard->Send({0x91, 0x40, 0x64}, 0);
        noteArrived = wait(
            [&] {
              return session_text::ReadAll(arrivals).find(" 95 40 64\n") != std::string::npos;
            },
            5'000);
      },
      pc::RealHostParts());
  keyboard.reset();
  EXPECT_EQ(rig.module.Stop(), 0);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(inPort.empty()) << "the program's MIDI in on the server";
  ASSERT_FALSE(keyboardOut.empty()) << "the keyboard's MIDI out on the server";
  EXPECT_EQ(told, (std::vector<std::string>{std::string(kMidiPortLostText),
                                            std::string(kMidiPortBackText)}))
      << connectSaid;
  auto ours = [](const std::map<std::string, std::vector<std::string>>& links) {
    std::vector<std::string> names;
    for (const auto& [port, to] : links)
      if (port.find(":MPU-401 ") != std::string::npos) names.push_back(port);
    return names;
  };
  EXPECT_EQ(ours(after), ours(before)) << "the program's ports under the same names";
  auto connected = [&](const std::map<std::string, std::vector<std::string>>& links) {
    const auto it = links.find(inPort);
    return it != links.end() &&
           std::find(it->second.begin(), it->second.end(), keyboardOut) != it->second.end();
  };
  EXPECT_TRUE(connected(before)) << "the user's connection made: " << connectSaid;
  EXPECT_TRUE(connected(after)) << "the user's connection still there";
  const auto modules = after.find(inPort);
  ASSERT_NE(modules, after.end());
  EXPECT_NE(std::find(modules->second.begin(), modules->second.end(), "mt32sim:MIDI out"),
            modules->second.end())
      << "the module's port connected to ours again";
  EXPECT_TRUE(noteArrived) << "the keyboard's note forwarded to the module:\n"
                           << session_text::ReadAll(arrivals);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A keyboard of our own on the JACK server plays notes into the program's
// MIDI in while the program waits as its menus do; the thru copies on the
// selected part's channel reach mt32sim's process. The delay from the
// keyboard's send to mt32sim's receipt is printed for two JACK periods: each
// JACK cycle the notes cross adds up to a period to the wire times.
TEST(JackEndToEnd, NotesFromAKeyboardAreForwardedOnTheSelectedPartsChannel) {
  if (FindOnPath("jackd").empty()) GTEST_SKIP() << "jackd is not installed (Debian: jackd2)";
  for (const char* period : {"256", "32"}) {
    JackRig rig;
    const auto dir = tktest::RunDir();
    const std::string arrivals = (dir / "arrivals.txt").string();
    ASSERT_TRUE(rig.Start({"--arrivals", arrivals}, period)) << "JACK and mt32sim up";
    std::string why;
    std::unique_ptr<pc::MidiLink> keyboard = pc::OpenVirtualMidiPorts("keyboard", why);
    ASSERT_TRUE(keyboard) << why;

    constexpr int kNotes = 20;
    std::atomic<bool> waiting{false}, played{false}, over{false};
    std::vector<uint64_t> sentAt;
    std::thread player([&] {
      // Nothing to play into when the program ended before it waited.
      while (!waiting && !over) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!waiting) return;
      for (int i = 0; i < kNotes; ++i) {
        sentAt.push_back(Monotonic());
        keyboard->Send({0x91, static_cast<uint8_t>(0x30 + i), 0x64}, 0);
        // 23 ms apart: the notes meet the JACK cycle and the wait's passes at every phase.
        std::this_thread::sleep_for(std::chrono::microseconds(23'000 + 130 * i));
      }
      played = true;
    });
    const int code = pc::Run(
        {"--midi-out", "mt32sim", "--midi-in", "keyboard"},
        [&] {
          miditest::FreshProgramState();
          miditest::StartDriver();
          mpuState.CurrentChannel = 5;
          waiting = true;
          const uint64_t end = pc::Micros() + 10'000'000;
          while (!played && pc::Micros() < end) {
            MidiInputMonitor();
            pc::Delay(1);
          }
          // On until the last note's copy has reached mt32sim (or a lost one
          // has been given up on after 5 s).
          const uint64_t last = pc::Micros() + 5'000'000;
          while (pc::Micros() < last &&
                 session_text::ReadAll(arrivals).find(" 95 43 64\n") == std::string::npos) {
            MidiInputMonitor();
            pc::Delay(1);
          }
        },
        pc::RealHostParts());
    over = true;
    player.join();
    keyboard.reset();
    EXPECT_EQ(rig.module.Stop(), 0);
    EXPECT_EQ(rig.jack.Stop(), 0);
    ASSERT_EQ(code, 0);

    std::map<int, uint64_t> arrived;  // note -> when mt32sim had its copy
    std::ifstream in(arrivals);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" 95 ");
      if (at != std::string::npos && line.size() == at + 9)
        arrived[std::stoi(line.substr(at + 4, 2), nullptr, 16) - 0x30] = std::stoull(line);
    }
    // A note lost only where JACK itself missed cycles in this run.
    const long xruns = rig.Xruns();
    std::printf("period %s: %zu of %d notes forwarded; JACK reported %ld xruns in this run\n",
                period, arrived.size(), kNotes, xruns);
    if (xruns == 0)
      ASSERT_EQ(arrived.size(), static_cast<size_t>(kNotes)) << "every note's copy on channel 6";
    else
      ASSERT_GE(arrived.size(), static_cast<size_t>(std::max(0L, kNotes - xruns)))
          << "no more notes lost than JACK reported xruns";
    ASSERT_FALSE(arrived.empty());
    std::vector<uint64_t> delays;
    for (const auto& [note, at] : arrived) delays.push_back(at - sentAt[static_cast<size_t>(note)]);
    std::printf(
        "thru through JACK (period %s frames at 48 kHz): keyboard to mt32sim median %.2f ms, "
        "longest %.2f ms; "
        "the wire times 1.92 ms\n",
        period, Median(delays) / 1000.0, *std::max_element(delays.begin(), delays.end()) / 1000.0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace

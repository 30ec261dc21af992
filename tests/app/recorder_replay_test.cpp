// A session of the program in its window (SDL's dummy video driver, keys
// pushed as a user's), recorded, then played again by the line the
// recording's heading gives: every screenshot of the window and of the replay
// equal pixel for pixel, the blinking part cursor of the SYSTEM menu while
// notes come in and the information screen that --no-notice leads to included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/startup.h"
#include "platform/hosts/host_parts.h"
#include "platform/machine.h"
#include "platform/mpu401/midi_link.h"
#include "tests/app/session_harness.h"

namespace {

namespace fs = std::filesystem;

// The words the shell makes of a command line's options.
std::vector<std::string> ShellWords(const std::string& line) {
  const std::string command =
      "set -- " + line + "; for a in \"$@\"; do printf '%s\\0' \"$a\"; done";
  std::FILE* shell = ::popen(command.c_str(), "r");
  std::string out;
  char block[4096];
  for (size_t n; shell && (n = std::fread(block, 1, sizeof block, shell)) > 0;)
    out.append(block, n);
  if (shell) ::pclose(shell);
  std::vector<std::string> words;
  for (size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(out.substr(start, end - start));
  return words;
}

// A keyboard at the card's MIDI in and a module that takes everything at its
// MIDI out, as a port delivers them: each message whole, once its last byte
// has crossed the cable. The test plays notes on it from the user's thread.
class KeyboardPort final : public pc::MidiLink {
 public:
  bool Send(const pc::MidiMessage&, uint64_t) override { return true; }
  void Receive(uint64_t, std::vector<pc::MidiMessage>& into) override {
    std::lock_guard<std::mutex> lock(mutex);
    for (pc::MidiMessage& m : played) into.push_back(std::move(m));
    played.clear();
  }
  static void Play(const pc::MidiMessage& message) {
    std::lock_guard<std::mutex> lock(mutex);
    played.push_back(message);
  }
  static std::unique_ptr<pc::MidiLink> Open(const pc::Options&, std::string&) {
    return std::make_unique<KeyboardPort>();
  }

 private:
  static inline std::mutex mutex;
  static inline std::vector<pc::MidiMessage> played;
};

// The user at the window: keys pushed into SDL's queue, each waited for in the
// recording, which has a line for each the moment the PC takes it.
class User {
 public:
  explicit User(fs::path recording) : recording_(std::move(recording)) {}

  // Waits until the recording holds `line` (bounded: 30 s).
  bool WaitForLine(const std::string& line) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (session::ReadAll(recording_).find("\n" + line + "\n") == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Waits until the recording holds `line` `count` times.
  bool WaitForLines(const std::string& line, size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::string text = session::ReadAll(recording_);
      size_t found = 0;
      for (size_t at = text.find("\n" + line + "\n"); at != std::string::npos;
           at = text.find("\n" + line + "\n", at + 1))
        ++found;
      if (found >= count) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool Type(char c) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.text[0] = c;
    return Push(e) && WaitForLine(std::string("key ") + c);
  }
  // F12: a screenshot into the recording; its name.
  std::string Screenshot() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    const std::string name = "take-" + std::to_string(++shots_);
    if (!Push(e) || !WaitForLine("screenshot " + name)) return "";
    e.type = SDL_KEYUP;
    Push(e);
    return name;
  }
  // Screenshots until one shows `message` on the message line (bounded: 300).
  bool ShotUntil(const std::string& message) {
    for (int i = 0; i < 300; ++i) {
      const std::string name = Screenshot();
      if (name.empty()) return false;
      if (session::Screen(recording_.parent_path() / (name + ".png")).MessageLine() == message)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the next look, not a timing
    }
    return false;
  }
  int shots() const { return shots_; }

 private:
  static bool Push(SDL_Event& e) {
    for (int i = 0; i < 1000; ++i) {
      if (SDL_PushEvent(&e) >= 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  fs::path recording_;
  int shots_ = 0;
};

TEST(RecorderReplay, TheHeadingsLineReplaysTheWindowsScreensPixelForPixel) {
  session::Session s;
  s.UseShippedDisk();
  const fs::path recording = s.File("take.txt");
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  const std::string keepDriver = oldDriver ? oldDriver : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  bool userDone = false;
  int shots = 0;
  std::thread user([&] {
    User u(recording);
    // The program takes its keys once the SYSTEM menu is there.
    userDone = u.ShotUntil("INITIALIZE: <D>isk, <I>nitial, <Q>uit") && u.Type('i') &&
               u.ShotUntil("SYSTEM : <L>oad,<S>ave,<T>imbre,<Q>uit");
    // The part cursor blinks in the SYSTEM menu while notes come in from the
    // keyboard and go on to the module: shots across its phases.
    for (size_t i = 1; i <= 6 && userDone; ++i) {
      KeyboardPort::Play({0x90, 0x3C, 0x64});
      userDone = u.WaitForLines("midi 90 3C 64", i) && !u.Screenshot().empty();
      KeyboardPort::Play({0x80, 0x3C, 0x40});
      userDone = userDone && u.WaitForLines("midi 80 3C 40", i) && !u.Screenshot().empty();
      std::this_thread::sleep_for(std::chrono::milliseconds(70));  // another phase, not a timing
    }
    shots = u.shots();
    userDone = userDone && u.Type('q') && u.Type('y');
    if (!userDone) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  pc::HostParts parts = pc::RealHostParts();
  parts.openMidiPorts = KeyboardPort::Open;
  const int code = pc::Run({"--record", recording.string(), "--no-notice", "--midi-out", "module",
                            "--midi-in", "keyboard", "--disk", s.Disk().string(), "--scale", "1"},
                           TimbristMain, parts);
  user.join();
  if (oldDriver)
    ::setenv("SDL_VIDEODRIVER", keepDriver.c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
  const std::string script = session::ReadAll(recording);
  ASSERT_TRUE(userDone) << script;
  ASSERT_EQ(code, 0) << script;

  // The replay, by the heading's line, on a fresh copy of the disk.
  const std::string mark = "#   timbrist ";
  const size_t at = script.find(mark);
  ASSERT_NE(at, std::string::npos) << script;
  std::vector<std::string> words =
      ShellWords(script.substr(at + mark.size(), script.find('\n', at) - at - mark.size()));
  ASSERT_GE(words.size(), 4u);
  ASSERT_EQ(words.back(), "DIR");
  const fs::path replayed = s.File("replay");
  fs::create_directory(replayed);
  words.back() = replayed.string();
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--script") words[i + 1] = recording.string();
    if (words[i] == "--disk") {
      ASSERT_EQ(words[i + 1], s.Disk().string());
      fs::remove_all(s.Disk());
      fs::create_directory(s.Disk());
      s.UseShippedDisk();
    }
  }
  bool noNotice = false;
  for (const std::string& w : words) noNotice |= w == "--no-notice";
  EXPECT_TRUE(noNotice) << "the line carries --no-notice";
  std::string command = std::string(TIMBRIST_BINARY_DIR) + "/timbrist";
  for (const std::string& w : words) command += " '" + w + "'";  // no quote in these test paths
  command += " --log " + s.File("replay.log").string() + " 2>" + s.File("replay.err").string();
  const int status = std::system(("timeout 120 " + command).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << command << "\n"
      << session::ReadAll(s.File("replay.err"));

  ASSERT_GE(shots, 14);
  for (int i = 1; i <= shots; ++i) {
    const std::string name = "take-" + std::to_string(i) + ".png";
    const golden::Picture window = golden::LoadPng(s.File(name).string());
    const golden::Picture replay = golden::LoadPng((replayed / name).string());
    ASSERT_FALSE(window.rgb.empty()) << name;
    ASSERT_EQ(window.rgb.size(), replay.rgb.size()) << name;
    size_t differing = 0;
    for (size_t p = 0; p + 2 < window.rgb.size(); p += 3)
      differing += window.rgb[p] != replay.rgb[p] || window.rgb[p + 1] != replay.rgb[p + 1] ||
                   window.rgb[p + 2] != replay.rgb[p + 2];
    EXPECT_EQ(differing, 0u) << name << ": pixels that differ between the window and the replay";
  }
}

}  // namespace

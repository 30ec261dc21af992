// The window host on a real X server (Xvfb): keys and the mouse sent with
// xdotool reach the program as BIOS codes and INT 33h positions, and the
// driver's function 4 moves the system pointer. The PC runs in a child
// process with its own display; the test drives it from outside.
//
// While the program waits for a key, the child's processor time is measured
// over TIMBRIST_IDLE_SECONDS (default 1) and printed; scripts/idle-cpu runs
// this test with 10 s for the measurement.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/platform/pc_harness.h"
#include "platform/bgi/display.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// An Xvfb server on a display number nobody uses, stopped at the end.
class Xvfb {
 public:
  bool Start() {
    for (int n = 90; n < 190; ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display_ = ":" + std::to_string(n);
      std::vector<std::string> args = {"Xvfb",        display_,    "-screen", "0",
                                       "1024x768x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) return false;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
        if (std::filesystem::exists(socket)) return true;
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // it lost the race for the number
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      Stop();
    }
    return false;
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  ~Xvfb() { Stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The program of the child: shows a graphics screen, waits for a key as the
// menus do, reads keys until Esc, moves the pointer with function 4, and
// reports the positions of left clicks.
void WindowProgram() {
  pc::Display& d = pc::TheDisplay();
  d.width = 640;
  d.height = 480;
  d.pixels.assign(640 * 480, 1);
  d.palette[1] = 0x0000AA;
  d.graphicsOn = true;
  d.Touch();
  pc::MouseRegs r;
  pc::MouseInt(r);  // reset
  r.ax = 1;
  pc::MouseInt(r);
  pc::ConsoleWriteLine("ready");
  auto readKeys = [] {
    std::string keys = "keys";
    for (uint8_t code = 0; code != 0x1B;) {
      code = pc::ReadKey();
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", code);
      keys += hex;
    }
    pc::ConsoleWriteLine(keys);
  };
  // Waiting for a key as the menus do: a blinking cursor, the MIDI input and
  // the mouse polled on every pass.
  for (int pass = 0; !pc::KeyPressed(); ++pass) {
    pc::Delay(1);
    pc::PollPause();
    r = pc::MouseRegs{3, 0, 0, 0};
    pc::MouseInt(r);
    if (pass % 250 == 0) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) d.Row(y)[x] ^= 1;
      d.Touch();
    }
  }
  readKeys();
  // Busy for a moment without taking events: the next keys arrive in one
  // batch, Alt released long before they are taken.
  pc::ConsoleWriteLine("busy");
  for (auto end = Clock::now() + std::chrono::milliseconds(700); Clock::now() < end;) {
  }
  readKeys();
  r = pc::MouseRegs{4, 0, 100, 50};
  pc::MouseInt(r);
  pc::ConsoleWriteLine("warped");
  // Two clicks: the second after the window has been made wider.
  for (int click = 0; click < 2; ++click) {
    for (;;) {
      r = pc::MouseRegs{3, 0, 0, 0};
      pc::MouseInt(r);
      if (r.bx & 1) break;
      pc::KeyPressed();
    }
    pc::ConsoleWriteLine("click " + std::to_string(r.cx) + " " + std::to_string(r.dx));
    while (r.bx & 1) {
      r = pc::MouseRegs{3, 0, 0, 0};
      pc::MouseInt(r);
      pc::KeyPressed();
    }
  }
  // The speaker: 300 ms at 1200 Hz, then silence.
  pc::Sound(1200);
  pc::Delay(300);
  pc::NoSound();
  pc::Delay(200);
}

// The pitch of the tone in a file of 16-bit mono samples: rising edges over
// the span from the first to the last sample that is not silent.
double TonePitch(const std::string& path, int rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<int16_t> samples;
  for (char b[2]; in.read(b, 2);)
    samples.push_back(static_cast<int16_t>((uint8_t(b[1]) << 8) | uint8_t(b[0])));
  size_t first = samples.size(), last = 0, edges = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
    if (i > 0 && samples[i - 1] <= 0 && samples[i] > 0) ++edges;
  }
  if (first >= last) return 0;
  return static_cast<double>(edges) * rate / static_cast<double>(last - first);
}

// Reads the child's lines until one starts with `prefix`.
std::string WaitForLine(int fd, std::string& buffer, const std::string& prefix, int seconds = 20) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    for (size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
      std::string line = buffer.substr(0, eol);
      buffer.erase(0, eol + 1);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return "(timed out waiting for '" + prefix + "')";
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return "(the child ended before '" + prefix + "')";
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// The processor time a process has used, in seconds (user and system).
double ProcessSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(WindowHost, KeysAndMouseFromXdotoolUnderXvfb) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  pctest::ScratchDir dir;
  const std::string audioFile = (dir.path() / "speaker.raw").string();
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // The disk driver writes the sound card's samples to a file, in real time.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
    const int code = pc::Run({"--scale", "1"}, WindowProgram);
    std::fflush(stdout);
    ::_exit(code);
  }
  ::close(out[1]);
  struct Reap {
    pid_t pid;
    ~Reap() {
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reap{child};
  std::string buffer;
  ASSERT_EQ(WaitForLine(out[0], buffer, "ready"), "ready");
  const std::string x = "DISPLAY=" + server.display() + " timeout 10 xdotool ";
  std::string window;
  for (auto end = Clock::now() + std::chrono::seconds(10); window.empty() && Clock::now() < end;) {
    std::istringstream(Shell(x + "search --name '^Timbrist$' 2>/dev/null")) >> window;
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";
  Shell(x + "windowfocus --sync " + window);

  // Waiting for a key: the processor time the child uses meanwhile.
  const char* idleSetting = std::getenv("TIMBRIST_IDLE_SECONDS");
  const double idleSeconds = idleSetting ? std::atof(idleSetting) : 1.0;
  const double before = ProcessSeconds(child);
  std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
  const double used = ProcessSeconds(child) - before;
  std::printf(
      "window host waiting for a key: %.3f s of processor time in %.1f s (%.2f %% of one core)\n",
      used, idleSeconds, 100.0 * used / idleSeconds);
  RecordProperty("idle_cpu_percent", std::to_string(100.0 * used / idleSeconds));

  Shell(x + "key a F1 alt+n Up shift+Tab Escape");
  EXPECT_EQ(WaitForLine(out[0], buffer, "keys"), "keys 61 00 3B 00 31 00 48 00 0F 1B");
  ASSERT_EQ(WaitForLine(out[0], buffer, "busy"), "busy");
  Shell(x + "key --delay 0 alt+n alt+r b Escape");
  EXPECT_EQ(WaitForLine(out[0], buffer, "keys"), "keys 00 31 00 13 62 1B");

  ASSERT_EQ(WaitForLine(out[0], buffer, "warped"), "warped");
  // Function 4 put the system pointer on pixel (100, 50): the window shows
  // 640 x 480 at scale 1, so the pointer is 100, 50 into the window.
  std::string geometry = Shell(x + "getwindowgeometry --shell " + window);
  int wx = 0, wy = 0;
  std::istringstream g(geometry);
  for (std::string line; std::getline(g, line);) {
    if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
  }
  int px = -1, py = -1;
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
    std::istringstream loc(Shell(x + "getmouselocation --shell"));
    for (std::string line; std::getline(loc, line);) {
      if (line.rfind("X=", 0) == 0) px = std::stoi(line.substr(2)) - wx;
      if (line.rfind("Y=", 0) == 0) py = std::stoi(line.substr(2)) - wy;
    }
    if (std::abs(px - 100) <= 1 && std::abs(py - 50) <= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NEAR(px, 100, 1);
  EXPECT_NEAR(py, 50, 1);

  Shell(x + "mousemove --window " + window + " 320 240 mousedown 1 sleep 0.3 mouseup 1");
  EXPECT_EQ(WaitForLine(out[0], buffer, "click"), "click 320 240");

  // A window of 1000 x 480 shows the 4:3 picture 640 x 480 in its middle,
  // with black bars of 180 on each side.
  Shell(x + "windowsize --sync " + window + " 1000 480");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shell(x + "mousemove --window " + window + " 500 120 mousedown 1 sleep 0.3 mouseup 1");
  EXPECT_EQ(WaitForLine(out[0], buffer, "click"), "click 320 120");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NEAR(TonePitch(audioFile, 48000), 1200.0, 60.0) << "the speaker's square wave";
  ::close(out[0]);
}

}  // namespace

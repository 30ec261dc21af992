// The window host on a real X server (Xvfb): keys and the mouse sent with
// xdotool reach the program as BIOS codes and INT 33h positions, and the
// driver's function 4 moves the system pointer. The PC runs in a child
// process with its own display; the test drives it from outside.
//
// While the program waits for a key, and again in a long Delay, the child's
// processor time and wake-ups are measured over TIMBRIST_IDLE_SECONDS
// (default 1) and printed; scripts/idle-cpu runs this test with 10 s for the
// measurement.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bgi/display.h"
#include "tests/platform/hosts/close_request.h"
#include "tests/platform/hosts/xvfb_harness.h"
#include "tests/platform/pc_harness.h"

namespace {

using namespace xvfbtest;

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
      d.Touch(0, 0, 7, 7);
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
  // A long Delay, as the notice's: the measurement's time and a second more.
  pc::ConsoleWriteLine("delay");
  for (unsigned ms = static_cast<unsigned>(MeasureSeconds() * 1000) + 1000; ms > 0;) {
    const unsigned part = std::min(ms, 10'000u);
    pc::Delay(part);
    ms -= part;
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

TEST(WindowHost, KeysAndMouseFromXdotoolUnderXvfb) {
  if (!HaveXvfbAndXdotool()) GTEST_SKIP() << "Xvfb and xdotool are not installed";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  pctest::ScratchDir dir;
  const std::string audioFile = (dir.path() / "speaker.raw").string();
  // The disk driver writes the sound card's samples to a file, in real time.
  WindowChild child(server, WindowProgram,
                    {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audioFile}});
  ASSERT_TRUE(child.Started());
  ASSERT_EQ(child.Line("ready"), "ready");
  const std::string window = child.FocusWindow();
  ASSERT_FALSE(window.empty()) << "no window named Timbrist";

  // Waiting for a key: the processor time the child uses meanwhile. The
  // host sleeps in long stretches: a key poll every millisecond wakes it
  // about every 200 ms, and the blinking square a few times a second.
  const ProcessUse keyWait = MeasureUse(child.pid());
  std::printf(
      "window host waiting for a key: %.3f %% of one core over %.1f s, %.0f wake-ups a second\n",
      keyWait.percent, MeasureSeconds(), keyWait.wakeUps);
  RecordProperty("idle_cpu_percent", std::to_string(keyWait.percent));
  EXPECT_LT(keyWait.wakeUps, 60);

  child.Xdotool("key a F1 alt+n Up shift+Tab Escape");
  EXPECT_EQ(child.Line("keys"), "keys 61 00 3B 00 31 00 48 00 0F 1B");
  ASSERT_EQ(child.Line("busy"), "busy");
  child.Xdotool("key --delay 0 alt+n alt+r b Escape");
  EXPECT_EQ(child.Line("keys"), "keys 00 31 00 13 62 1B");

  ASSERT_EQ(child.Line("warped"), "warped");
  // Function 4 put the system pointer on pixel (100, 50): the window shows
  // 640 x 480 at scale 1, so the pointer is 100, 50 into the window.
  std::string geometry = child.Xdotool("getwindowgeometry --shell " + window);
  int wx = 0, wy = 0;
  std::istringstream g(geometry);
  for (std::string line; std::getline(g, line);) {
    if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
  }
  int px = -1, py = -1;
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
    std::istringstream loc(child.Xdotool("getmouselocation --shell"));
    for (std::string line; std::getline(loc, line);) {
      if (line.rfind("X=", 0) == 0) px = std::stoi(line.substr(2)) - wx;
      if (line.rfind("Y=", 0) == 0) py = std::stoi(line.substr(2)) - wy;
    }
    if (std::abs(px - 100) <= 1 && std::abs(py - 50) <= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NEAR(px, 100, 1);
  EXPECT_NEAR(py, 50, 1);

  child.Xdotool("mousemove --window " + window + " 320 240 mousedown 1 sleep 0.3 mouseup 1");
  EXPECT_EQ(child.Line("click"), "click 320 240");

  // A window of 1000 x 480 shows the 4:3 picture 640 x 480 in its middle,
  // with black bars of 180 on each side.
  child.Xdotool("windowsize --sync " + window + " 1000 480");
  // The host has laid the picture out again when the bar shows black and the
  // middle the screen's blue.
  auto pixel = [&](int x, int y) {
    const std::vector<uint32_t> p = WindowPixels(server.display(), window, x, y, 1, 1);
    return p.empty() ? 0xFFFFFFFFu : p[0];
  };
  bool laidOut = false;
  for (auto end = Clock::now() + std::chrono::seconds(20); !laidOut && Clock::now() < end;) {
    laidOut = pixel(90, 240) == 0x000000 && pixel(500, 400) == 0x0000AA;
    if (!laidOut) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the next look
  }
  ASSERT_TRUE(laidOut) << "the picture in the middle of the wider window";
  child.Xdotool("mousemove --window " + window + " 500 120 mousedown 1 sleep 0.3 mouseup 1");
  EXPECT_EQ(child.Line("click"), "click 320 120");

  // A long Delay: the host sleeps until input or the safety pump.
  ASSERT_EQ(child.Line("delay"), "delay");
  const ProcessUse delay = MeasureUse(child.pid());
  std::printf(
      "window host in a long Delay: %.3f %% of one core over %.1f s, %.0f wake-ups a second\n",
      delay.percent, MeasureSeconds(), delay.wakeUps);
  EXPECT_LT(delay.wakeUps, 15);
  const int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NEAR(TonePitch(audioFile, 48000), 1200.0, 60.0) << "the speaker's square wave";
}

}  // namespace

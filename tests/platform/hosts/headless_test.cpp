// The headless host: the script, the event log, virtual time, screenshots and
// the PC's own exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/bgi/display.h"
#include "platform/bgi/monitor.h"
#include "platform/dos/keys.h"
#include "platform/hosts/host_parts.h"
#include "platform/hosts/script.h"
#include "tests/platform/pc_harness.h"

namespace {

// Runs small programs on the headless PC and checks what they leave behind: the event log, the
// exit code, the pictures and the clock. ParseScript is tested first on its own, as it turns
// script lines into timed events. RunHeadless then gives such a script to a program, whose waits
// and polls move a virtual clock until the events fall due. Log lines start with the time in
// milliseconds, so times are checked by comparing text. The tests that run a program first make a
// ScratchDir, where their relative file names land.
TEST(Script, LinesItCannotReadNameTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"wait 10\nfrobnicate\n", "line 2: unknown event 'frobnicate'"},
      {"# a comment\n\nwait ten\n", "line 3: wait takes a number of milliseconds"},
      {"wait -5", "line 1: wait takes a number of milliseconds"},
      {"wait 1.2345", "line 1: wait takes a number of milliseconds"},
      {"wait 1.", "line 1: wait takes a number of milliseconds"},
      {"wait .5", "line 1: wait takes a number of milliseconds"},
      {"wait 1.-5", "line 1: wait takes a number of milliseconds"},
      {"key\n", "line 1: key takes one key name"},
      {"key Escape\n", "line 1: unknown key 'Escape'"},
      {"key a b\n", "line 1: key takes one key name"},
      {"mouse 10\n", "line 1: mouse takes a pixel position X Y"},
      {"mouse 10 -1\n", "line 1: mouse takes a pixel position X Y"},
      {"down middle\n", "line 1: down takes left, right or both"},
      {"up now\n", "line 1: up takes nothing"},
      {"midi F0 4G\n", "line 1: '4G' is not a byte in hex"},
      {"midi 100\n", "line 1: '100' is not a byte in hex"},
      {"midi\n", "line 1: midi takes bytes in hex"},
      {"screenshot ../x\n", "line 1: screenshot takes a name"},
      {"type\n", "line 1: type takes a text"},
      {"unplug now\n", "line 1: unplug takes nothing"},
      {"plug 1\n", "line 1: plug takes nothing"},
      {"type caf\xc3\xa9\n", "line 1: type: character 195 is not a key"},
  };
  for (const Case& c : cases) {
    pc::Script script;
    std::string error;
    EXPECT_FALSE(pc::ParseScript(c.script, script, error)) << c.script;
    // Searching backwards from position 0 can match only at the very start, so the table may give
    // just the beginning of a message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.script << "\nerror: " << error;
  }
}

TEST(Script, EventsTakeTheTimeOfTheirLine) {
  pc::Script script;
  std::string error;
  // A `#` is a comment after `key a`, but it stands when it is the key's own name or part of the
  // text of `type`. The script also has a line that ends in CR LF, an indented line and a last
  // line without its end.
  ASSERT_TRUE(
      pc::ParseScript("key a # a comment\nwait 250\r\nkey #\n  wait 50\nmouse 3 4\n"
                      "down both\nup\nmidi 90 3c 7F\ntype a#b c\nscreenshot menu-1\nwait 5",
                      script, error))
      << error;
  struct Expect {
    pc::ScriptEvent::Kind kind;
    uint64_t ms;
    std::vector<uint8_t> bytes;
  };
  // A wait makes no event; it moves the time of the lines after it: 0 ms, then 250, then 250 + 50
  // = 300, where the remaining events stay. Eleven lines less three waits give these eight events.
  const Expect expect[] = {
      {pc::ScriptEvent::Keys, 0, {'a'}},
      {pc::ScriptEvent::Keys, 250, {'#'}},
      {pc::ScriptEvent::Mouse, 300, {}},
      {pc::ScriptEvent::Buttons, 300, {}},
      {pc::ScriptEvent::Buttons, 300, {}},
      {pc::ScriptEvent::Midi, 300, {0x90, 0x3C, 0x7F}},
      {pc::ScriptEvent::Keys, 300, {'a', '#', 'b', ' ', 'c'}},
      {pc::ScriptEvent::Screenshot, 300, {}},
  };
  // This must stop the test on a mismatch, because the loop and the checks below it index up to
  // event 7 and would read past the end of a shorter list.
  ASSERT_EQ(script.events.size(), std::size(expect));
  for (size_t i = 0; i < std::size(expect); ++i) {
    EXPECT_EQ(script.events[i].kind, expect[i].kind) << "event " << i;
    EXPECT_EQ(script.events[i].timeMicros, expect[i].ms * 1000) << "event " << i;
    EXPECT_EQ(script.events[i].bytes, expect[i].bytes) << "event " << i;
  }
  EXPECT_EQ(script.events[2].x, 3);
  EXPECT_EQ(script.events[2].y, 4);
  // An event holds the state of the buttons after it, not the change: `down both` gives 3 and `up`
  // gives 0.
  EXPECT_EQ(script.events[3].buttons, 3);
  EXPECT_EQ(script.events[4].buttons, 0);
  EXPECT_EQ(script.events[7].name, "menu-1");
  // The closing `wait 5` has no event after it to carry its time, so only the script's end shows
  // it: 300 + 5 ms are 305,000 microseconds.
  EXPECT_EQ(script.endMicros, 305'000u);
}

// `type` takes the rest of its line after one blank as it stands.
TEST(Script, TypeTakesItsTextAsItStands) {
  std::vector<uint8_t> tab;
  // The cases below read tab[0], so a failed lookup has to end the test here.
  ASSERT_TRUE(pc::KeyCodesForName("Tab", tab));
  struct Case {
    const char* line;
    std::vector<uint8_t> keys;
  };
  // Just one blank or tab after `type` is taken off: `  type  x #y ` keeps the second blank as a
  // typed space, and of two tabs one is left. Blanks at the end of the line are typed too, while
  // the CR of a CR LF is not.
  const Case cases[] = {
      {"type ab  \n", {'a', 'b', ' ', ' '}},
      {"type a\tb\r\n", {'a', tab[0], 'b'}},
      {"  type  x #y \n", {' ', 'x', ' ', '#', 'y', ' '}},
      {"type\t\t", {tab[0]}},
  };
  for (const Case& c : cases) {
    pc::Script script;
    std::string error;
    ASSERT_TRUE(pc::ParseScript(c.line, script, error)) << c.line << ": " << error;
    ASSERT_EQ(script.events.size(), 1u) << c.line;
    EXPECT_EQ(script.events[0].bytes, c.keys) << c.line;
  }
}

// A program that only waits for keys: once the script is used up, 60 s of
// virtual time end the run with 3, at no cost in real time.
TEST(Headless, AUsedUpScriptEndsTheRunAfter60sOfWaiting) {
  pctest::ScratchDir dir;
  int keys = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto result = pctest::RunHeadless("wait 1000\nkey a\nwait 500\n", [&] {
    // The loop has no way out of its own, so the run can end only from within the PC's calls:
    // polling for a key has to move the clock and, once the time is up, leave the program.
    for (;;) {
      if (pc::KeyPressed()) pc::ReadKey(), ++keys;
    }
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result.code, 3);
  EXPECT_EQ(keys, 1);
  ASSERT_GE(result.log.size(), 2u);
  // The script ends at 1000 + 500 = 1500 ms with the program still polling, so the 60,000 ms of
  // waiting are over at 61500. The exit line is the last one, hence size - 2 for the line before
  // it.
  EXPECT_EQ(result.log[result.log.size() - 2], "61500 end script-exhausted") << result.LogText();
  EXPECT_EQ(result.log.back(), "61500 exit 3");
  // 61.5 s of the PC's clock; a real-time wait would take that long.
  EXPECT_LT(seconds, 10.0) << "virtual time costs no real time";

  // Without a script at all, the same.
  EXPECT_EQ(pctest::RunHeadless("", [] { pc::ReadKey(); }).code, 3);

  // The 60 s are counted from the first wait for input, not from the end of
  // the script: a long piece of work in between does not count.
  const auto later = pctest::RunHeadless("", [] {
    pc::Delay(10000);
    pc::Delay(10000);
    pc::ReadKey();
  });
  EXPECT_EQ(later.code, 3);
  // The two delays take 20,000 ms before the first wait for a key, and 60,000 ms of waiting
  // follow.
  EXPECT_EQ(later.log[later.log.size() - 2], "80000 end script-exhausted") << later.LogText();
}

TEST(Headless, ADelayPassesVirtualTimeAndEventsFallDueOnTheWay) {
  pctest::ScratchDir dir;
  std::vector<uint64_t> times;
  pctest::RunHeadless("wait 2000\nkey a\n", [&] {
    pc::Delay(10000);  // the 10-second wait of a notice screen
    times.push_back(pc::Micros());
    // This is a count among the times: the key fell due at 2 s, inside the delay, and stays in the
    // buffer because the program has not read it.
    times.push_back(pc::TheMachine().keyBuffer.size());
    // The clock goes from 10,000,000 to 10,010,000 microseconds over the 1000 polls, so a poll
    // costs 10 microseconds of virtual time.
    for (int i = 0; i < 1000; ++i) pc::PollPause();
    times.push_back(pc::Micros());
  });
  EXPECT_EQ(times, (std::vector<uint64_t>{10'000'000, 1, 10'010'000}));
}

// The time of the first log line that ends with `text`; -1 when there is none.
long LoggedAt(const pctest::HeadlessResult& result, const std::string& text) {
  // A line has to be longer than the text because the time stands before it; std::stol reads that
  // number and stops at the blank. Callers pass the text with its leading blank, so that it cannot
  // match the tail of a longer word.
  for (const std::string& line : result.log)
    if (line.size() > text.size() &&
        line.compare(line.size() - text.size(), text.size(), text) == 0)
      return std::stol(line);
  return -1;
}

// MIDI bytes that arrive during a long wait of the program reach the card at
// their own time: the card's thru copy leaves at once, not when the wait ends.
TEST(Headless, EventsInsideALongWaitTakeEffectAtTheirOwnTime) {
  pctest::ScratchDir dir;
  const auto result = pctest::RunHeadless("wait 1000\nmidi 90 40 40\nwait 2500\nmidi 80 40 00\n",
                                          [] { pc::Delay(10000); }, {"--module", "sim"});
  // The two messages are due at 1000 ms and at 1000 + 2500 = 3500 ms, both inside the single
  // delay. Bytes held back until the delay ended would be logged near 10000, far above the limits
  // below.
  const long on = LoggedAt(result, " midi-out 90 40 40"),
             off = LoggedAt(result, " midi-out 80 40 00");
  EXPECT_GE(on, 1000) << result.LogText();
  EXPECT_LT(on, 1010) << result.LogText();
  EXPECT_GE(off, 3500) << result.LogText();
  EXPECT_LT(off, 3510) << result.LogText();
}

// A device that only counts the steps in which time passes.
struct StepCounter final : pc::Device {
  // It claims no port, so In and Out have no work to do. What counts is how often Advance is
  // called, not how much time each call passes.
  bool Claims(uint16_t) const override { return false; }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
  void Advance(uint64_t) override { ++steps; }
  uint64_t steps = 0;
};

// A key read with nothing else due lets the clock run on to the next scripted
// event in a few steps, however far away it is; the used-up script's 60 s of
// waiting alike.
TEST(Headless, AKeyReadWithNothingDueRunsOnToTheNextEvent) {
  pctest::ScratchDir dir;
  uint64_t keyAt = 0, steps = 0;
  const auto result = pctest::RunHeadless("wait 100000000\nkey a\n", [&] {
    pc::TheMachine().card = std::make_unique<StepCounter>();
    // The machine owns the counter from here on, so this reference is good only while the card
    // stays in place. The program therefore copies the number of steps out before its second key
    // read, which does not return.
    auto& counter = static_cast<StepCounter&>(*pc::TheMachine().card);
    pc::ReadKey();
    keyAt = pc::Micros();
    steps = counter.steps;
    pc::ReadKey();
  });
  // The wait of 100,000,000 ms is 100,000,000,000 microseconds. The second key read finds the
  // script used up and ends the run 60,000 ms later, at 100060000 ms in the log.
  EXPECT_EQ(keyAt, 100'000'000'000u);
  EXPECT_LT(steps, 10u) << "the wait for the key took a step per millisecond";
  EXPECT_EQ(result.code, 3);
  ASSERT_GE(result.log.size(), 2u);
  EXPECT_EQ(result.log[result.log.size() - 2], "100060000 end script-exhausted")
      << result.LogText();
}

TEST(Headless, TheSpeakerBeepsInTheLog) {
  pctest::ScratchDir dir;
  const auto result = pctest::RunHeadless("", [] {
    pc::Delay(5);
    pc::Sound(1200);
    pc::Delay(20);
    pc::NoSound();
    pc::Delay(25);
    pc::Sound(1200);
  });
  // The tones start at 5 ms and at 5 + 20 + 25 = 50 ms, and each start has its own line. The
  // program ends with the second tone still on.
  EXPECT_TRUE(result.Logged("5 beep")) << result.LogText();
  EXPECT_TRUE(result.Logged("50 beep")) << result.LogText();
}

TEST(Headless, AScreenshotIsTheMonitorsPictureAtItsTime) {
  pctest::ScratchDir dir;
  const auto result =
      pctest::RunHeadless("wait 100\nscreenshot text\nwait 100\nscreenshot graphics\n",
                          [] {
                            pc::ConsoleWriteLine("Hello");
                            // This delay passes the first screenshot at 100 ms while the text is
                            // still shown. The switch to graphics then happens at 150 ms, and the
                            // second delay runs to 250 ms, past the screenshot due at 200.
                            pc::Delay(150);
                            pc::Display& d = pc::TheDisplay();
                            d.width = 640;
                            d.height = 350;
                            // The pixels are palette numbers, so the whole picture takes its
                            // colour from entry 1, set on the next line.
                            d.pixels.assign(640 * 350, 1);
                            d.palette[1] = 0x0000AA;
                            d.graphicsOn = true;
                            pc::Delay(100);
                          },
                          {"--screens", "shots"});
  EXPECT_TRUE(result.Logged("100 screenshot text")) << result.LogText();
  EXPECT_TRUE(result.Logged("200 screenshot graphics")) << result.LogText();
  // The PNG's header gives its size: the text screen 640 x 200, the graphics 640 x 350.
  auto size = [&](const std::string& name) {
    const std::string png = dir.Read("shots/" + name + ".png");
    // A PNG has 8 bytes of signature, then the length and the type of its first chunk at 4 bytes
    // each, so the width is at 16 and the height at 20, highest byte first: 640 is 00 00 02 80.
    // Reading both needs 24 bytes; a shorter file gives 0 x 0 and fails the checks below.
    if (png.size() < 24) return std::pair<int, int>(0, 0);
    auto word = [&](size_t at) {
      return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
             uint8_t(png[at + 3]);
    };
    return std::pair<int, int>(word(16), word(20));
  };
  EXPECT_EQ(size("text"), (std::pair<int, int>(640, 200)));
  EXPECT_EQ(size("graphics"), (std::pair<int, int>(640, 350)));
}

TEST(TextScreen, IsDrawnWithThePcFont) {
  pctest::ScratchDir dir;
  pc::Display picture;
  pctest::RunHeadless("", [&] {
    // Columns and rows count from 1 and a cell is 8 x 8 pixels, so column 2 and row 3 cover x from
    // 8 to 15 and y from 16 to 23.
    pc::ConsoleGotoXY(2, 3);
    pc::ConsoleWrite("\xDB");  // the full block: all 64 pixels of its cell
    pc::RenderConsole(picture);
  });
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 200);
  int lit = 0, litInCell = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (picture.Row(y)[x]) ++lit, litInCell += (x >= 8 && x < 16 && y >= 16 && y < 24);
  // One count is for the cell and the other for the whole screen; both being 64 shows that the
  // cell is full and that nothing outside it is lit.
  EXPECT_EQ(litInCell, 64);
  EXPECT_EQ(lit, 64);
  EXPECT_NE(picture.palette[7], 0u);
}

TEST(PcOptions, BadInputEndsWithCode2AndAMessage) {
  pctest::ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The unnamed stream is closed at the end of this statement, so the file is complete before a
  // run reads it.
  std::ofstream("bad.txt") << "wait 10\nkey Escape\n";
  // The table gives parts of messages, so a case can leave out what depends on the system, as the
  // missing MIDI ports do. A device like /dev/zero can be opened and read without end, so it has
  // to be refused for its kind before its content is read.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8"},
      {{"--headless", "--script"}, "option --script needs a value"},
      {{"--headless", "--script", "bad.txt"}, "script bad.txt, line 2: unknown key 'Escape'"},
      {{"--headless", "--script", "missing.txt"}, "cannot read the script missing.txt"},
      {{"--disk", "nowhere"}, "--disk: 'nowhere' is not a folder"},
      {{"--disk", "bad.txt"}, "--disk: 'bad.txt' is not a folder"},
      {{"--adapter", "VGA\xC9"}, "unknown adapter 'vga\xC9'"},  // bytes of 80h on as they stand
      {{"--midi-api", "coreaudio"},
       "unknown MIDI system 'coreaudio' for --midi-api (alsa or jack)"},
      {{"--midi-api", "Pipewire"}, "unknown MIDI system 'pipewire' for --midi-api (alsa or jack)"},
      {{"--list-midi", "--midi-api"}, "option --midi-api needs a value"},
      {{"--headless", "--script", "."}, "cannot read the script .: Is a directory"},
      {{"--headless", "--script", "/dev/zero"},
       "cannot read the script /dev/zero: is not a regular file"},
      {{"--headless", "--log", "."}, "cannot write the log ."},
      {{"--module", "sim", "--module-init", "."},
       "cannot read the module state from .: Is a directory"},
      {{"--module", "sim", "--module-init", "/dev/zero"},
       "module state from /dev/zero: is not a regular file"},
      {{"--module", "sim", "--module-state", "."},
       "cannot write the module state to .: Is a directory"},
      {{"--module", "sim", "--module-state", "nowhere/state.txt"},
       "cannot write the module state to nowhere/state.txt: No such file or directory"},
      {{"--headless", "--midi-out", "0"}, "--headless runs in virtual time"},
      {{"--headless", "--midi-in", "x"}, "--headless runs in virtual time"},
      // No MIDI system here, or one without such a port: the port is named.
      {{"--midi-out", "no-such-port"}, "'no-such-port'"},
      {{"--midi-in", "no-such-port"}, "'no-such-port'"},
  };
  for (const Case& c : cases) {
    bool ran = false;
    testing::internal::CaptureStderr();
    const int code = pc::Run(
        c.args, [&] { ran = true; }, pc::RealHostParts());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << c.message;
    // Bad input has to be found before the program starts, not while it runs.
    EXPECT_FALSE(ran) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // Two cases name this folder, as a disk and as the place of a state file.
  EXPECT_FALSE(std::filesystem::exists("nowhere")) << "the check leaves nothing behind";
}

// What the PC fails to write while the program runs is told at the end, and
// the run ends with 2 however the program ended.
TEST(PcOptions, AFileThePcCannotWriteEndsTheRunWith2) {
  pctest::ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* script;
    std::function<void()> program;
    const char* message;
  };
  std::ofstream("not-a-folder") << "x";
  std::filesystem::create_directory("gone");
  // The writes fail in three ways: /dev/full can be opened but takes no bytes, not-a-folder is a
  // plain file where a folder is needed, and `gone` is removed by the program itself before the
  // state is written at the end.
  const Case cases[] = {
      {{"--log", "/dev/full"},
       "",
       [] { pc::Delay(10); },
       "cannot write the log /dev/full: No space left"},
      {{"--screens", "not-a-folder"},
       "screenshot menu\n",
       [] { pc::Delay(10); },
       "cannot write the screenshot not-a-folder/menu.png"},
      {{"--module", "sim", "--module-state", "gone/state.txt"},
       "",
       [] { std::filesystem::remove("gone"); },
       "cannot write the module state to gone/state.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Opening the file again empties it, so a case does not inherit the script of the one before.
    std::ofstream("script.txt") << c.script;
    args.insert(args.end(), {"--script", "script.txt"});
    testing::internal::CaptureStderr();
    const int code = pc::Run(args, c.program);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace

// The session recorder's parts: the names it gives keys, the script it writes
// (read back by the headless host's parser at the same times), and the MIDI
// link that holds what comes in until a whole millisecond.
#include "platform/hosts/recorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/keys.h"
#include "platform/hosts/host_parts.h"
#include "platform/hosts/script.h"
#include "tests/platform/pc_harness.h"

namespace {

// The codes of every key name get a name that reads as the same codes (Tab
// and Ctrl+I are one key), and the codes the window hands over for the keys
// of a PC keyboard are named as a user knows them.
TEST(RecorderKeys, EveryKeyHasANameThatReadsBackAsItsCodes) {
  for (const std::string& name : pc::AllKeyNames()) {
    std::vector<uint8_t> codes, again;
    ASSERT_TRUE(pc::KeyCodesForName(name, codes)) << name;
    const std::string given = pc::KeyNameForCodes(codes);
    ASSERT_TRUE(pc::KeyCodesForName(given, again)) << name << " named '" << given << "'";
    EXPECT_EQ(again, codes) << name << " named " << given;
  }
  struct Case {
    std::vector<uint8_t> codes;
    const char* name;
  };
  const Case cases[] = {
      {{0x09}, "Tab"},          {{0x0D}, "Enter"},     {{0x08}, "Backspace"},
      {{0x1B}, "Esc"},          {{0x20}, "Space"},     {{'#'}, "#"},
      {{0x01}, "Ctrl+A"},       {{0x03}, "Ctrl+C"},    {{0, 0x0F}, "Shift+Tab"},
      {{0, 0x3B}, "F1"},        {{0, 0x44}, "F10"},    {{0, 0x54}, "Shift+F1"},
      {{0, 0x67}, "Ctrl+F10"},  {{0, 0x68}, "Alt+F1"}, {{0, 0x73}, "Ctrl+Left"},
      {{0, 0x84}, "Ctrl+PgUp"}, {{0, 0x78}, "Alt+1"},  {{0, 0x81}, "Alt+0"},
      {{0, 0x31}, "Alt+N"},     {{0, 0x99}, ""},       {{0x7F}, ""},
      {{0x61, 0x62}, ""},
  };
  for (const Case& c : cases) {
    std::string hex;
    for (uint8_t b : c.codes) hex += std::to_string(b) + " ";
    EXPECT_EQ(pc::KeyNameForCodes(c.codes), c.name) << "codes " << hex;
  }
}

// What the recorder writes, read by the headless host's parser: each event
// at the microsecond it was recorded, in order; a pointer that did not move
// is not written again, and two keys handed over at once are two lines.
TEST(Recorder, TheScriptItWritesReadsBackAsTheSameEventsAtTheirTimes) {
  pctest::ScratchDir dir;
  pc::Options options;
  options.record = (dir.path() / "session.txt").string();
  options.module = "sim";
  std::string error;
  std::unique_ptr<pc::Recorder> recorder = pc::Recorder::Open(options, error);
  ASSERT_TRUE(recorder) << error;
  recorder->Keys(1'000'000, {'a'});
  recorder->Keys(1'000'000, {0, 0x3B, '#'});
  recorder->Mouse(2'500'010, 10, 20);
  recorder->Mouse(2'500'020, 10, 20);
  recorder->Buttons(3'000'000, 1);
  recorder->Buttons(3'000'000, 3);
  recorder->Mouse(3'000'001, 11, 20);
  recorder->Buttons(4'000'000, 0);
  recorder->Midi(4'000'320, {0x90, 0x3C, 0x64});
  recorder->Keys(12'345'678, {' '});
  recorder->Keys(12'345'678, {0, 0x0F});
  recorder->End(15'000'000, 0);
  recorder.reset();

  const std::string text = dir.Read("session.txt");
  const std::string here = dir.path().string();
  EXPECT_NE(text.find("#   timbrist --headless --module sim --adapter vga --disk " + here +
                      " --printer " + here + "/LPT1.PRN --script session.txt --screens DIR\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nwait 1500.010\nmouse 10 20\nwait 499.990\ndown left\n"), std::string::npos)
      << text;
  pc::Script script;
  ASSERT_TRUE(pc::ParseScript(text, script, error)) << error << "\n" << text;
  using K = pc::ScriptEvent;
  struct Expected {
    K::Kind kind;
    uint64_t micros;
    std::vector<uint8_t> bytes;
    int x = 0, y = 0;
    uint16_t buttons = 0;
  };
  const std::vector<Expected> expected = {
      {K::Keys, 1'000'000, {'a'}},
      {K::Keys, 1'000'000, {0, 0x3B}},
      {K::Keys, 1'000'000, {'#'}},
      {K::Mouse, 2'500'010, {}, 10, 20},
      {K::Buttons, 3'000'000, {}, 0, 0, 1},
      {K::Buttons, 3'000'000, {}, 0, 0, 3},
      {K::Mouse, 3'000'001, {}, 11, 20},
      {K::Buttons, 4'000'000, {}, 0, 0, 0},
      {K::Midi, 4'000'320, {0x90, 0x3C, 0x64}},
      {K::Keys, 12'345'678, {0x20}},
      {K::Keys, 12'345'678, {0, 0x0F}},
  };
  ASSERT_EQ(script.events.size(), expected.size()) << text;
  for (size_t i = 0; i < expected.size(); ++i) {
    const pc::ScriptEvent& e = script.events[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.kind, x.kind) << "event " << i << "\n" << text;
    EXPECT_EQ(e.timeMicros, x.micros) << "event " << i << "\n" << text;
    EXPECT_EQ(e.bytes, x.bytes) << "event " << i << "\n" << text;
    EXPECT_EQ(e.x, x.x) << "event " << i;
    EXPECT_EQ(e.y, x.y) << "event " << i;
    EXPECT_EQ(e.buttons, x.buttons) << "event " << i;
  }
  EXPECT_EQ(script.endMicros, 15'000'000u) << "the closing comment after the session's last wait";
}

// A MIDI link that hands out what the test puts into it.
class QueueLink final : public pc::MidiLink {
 public:
  bool Send(const pc::MidiMessage&, uint64_t) override { return true; }
  void Receive(uint64_t, std::vector<pc::MidiMessage>& into) override {
    while (!queued.empty()) into.push_back(queued.front()), queued.pop_front();
  }
  std::deque<pc::MidiMessage> queued;
};

// What comes in reaches the card as it came and is recorded at the time the
// card takes it; the exclusive messages among it (the module's answers) are
// not recorded.
TEST(Recorder, MidiInputIsRecordedAsTheCardTakesItAndAnswersAreNot) {
  pctest::ScratchDir dir;
  pc::Options options;
  options.record = (dir.path() / "midi.txt").string();
  std::string error;
  std::unique_ptr<pc::Recorder> recorder = pc::Recorder::Open(options, error);
  ASSERT_TRUE(recorder) << error;
  auto inner = std::make_unique<QueueLink>();
  QueueLink& queue = *inner;
  std::unique_ptr<pc::MidiLink> link = pc::RecordingLink(std::move(inner), *recorder);

  const pc::MidiMessage note{0x91, 0x40, 0x50}, reply{0xF0, 0x41, 0x10, 0x16, 0x12, 0x7F, 0xF7},
      off{0x81, 0x40, 0x00}, bend{0xE1, 0x00, 0x40};
  queue.queued = {note, reply, off};
  std::vector<pc::MidiMessage> got{bend};
  link->Receive(7'300, got);
  EXPECT_EQ(got, (std::vector<pc::MidiMessage>{bend, note, reply, off})) << "appended, in order";
  got.clear();
  link->Receive(8'000, got);
  EXPECT_TRUE(got.empty());
  queue.queued = {bend};
  link->Receive(9'000, got);
  EXPECT_EQ(got, (std::vector<pc::MidiMessage>{bend}));
  link.reset();
  recorder.reset();

  const std::string text = dir.Read("midi.txt");
  // A port hands a message over whole: each is recorded when its first byte
  // came in, 3 x 320 us before it was taken (7.300 - 0.960, 9.000 - 0.960).
  EXPECT_NE(text.find("\nwait 6.340\nmidi 91 40 50\nmidi 81 40 00\nwait 1.700\nmidi E1 00 40\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("no MIDI port (DEMO mode)"), std::string::npos) << text;
  EXPECT_NE(text.find("#   timbrist --headless --adapter vga"), std::string::npos)
      << "DEMO mode replays without a module\n"
      << text;
}

// The window host while recording keeps the PC's clock as the sum of the
// program's waits and records each key at the PC time at which the program
// could first see it: a program that notes the clock at every key it reads
// notes the same in the window (SDL's dummy video driver, keys pushed as a
// typist's text input) and in the headless replay of the recording. The
// program reads keys as a field loop does (status reads, a test for a key, a
// millisecond's blink) and at the end with a bare wait for a key, which the
// headless host jumps through at once where the window polls.
TEST(Recorder, AWindowRecordingReplaysWithEveryKeySeenAtTheSamePcTime) {
  pctest::ScratchDir dir;
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  const std::string keepDriver = oldDriver ? oldDriver : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  constexpr int kLoopKeys = 6;
  std::vector<std::string> seen;
  auto program = [&seen] {
    seen.clear();
    auto note = [&seen](uint8_t key) {
      seen.push_back(std::string(1, char(key)) + " at " + std::to_string(pc::Micros()));
    };
    for (int got = 0; got < kLoopKeys;) {
      for (int i = 0; i < 7; ++i) pc::PollPause();
      if (pc::KeyPressed()) note(pc::ReadKey()), ++got;
      pc::Delay(1);
    }
    note(pc::ReadKey());
    pc::Exit(0);
  };
  std::atomic<bool> done{false};
  std::thread typist([&done] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i <= kLoopKeys && !done; ++i) {
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      e.text.text[0] = char('a' + i);
      while (SDL_PushEvent(&e) < 0 && !done)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(37 + 11 * i));
    }
  });
  const int code = pc::Run({"--record", "take.txt"}, program, pc::RealHostParts());
  done = true;
  typist.join();
  if (oldDriver)
    ::setenv("SDL_VIDEODRIVER", keepDriver.c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(code, 0);
  const std::vector<std::string> inWindow = seen;
  ASSERT_EQ(inWindow.size(), size_t(kLoopKeys + 1));

  const std::string recording = dir.Read("take.txt");
  const pctest::HeadlessResult replay = pctest::RunHeadless(recording, program);
  EXPECT_EQ(replay.code, 0);
  EXPECT_EQ(seen, inWindow) << recording;
}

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

// The replay line of a recording's heading, read by the shell and then as
// options, gives the headless run every option that shaped the window's
// session, with names that hold whatever folder the replay runs in.
TEST(Recorder, TheReplayLineCarriesWhatShapesTheSessionQuotedForTheShell) {
  pctest::ScratchDir dir;
  const std::string odd = "it's a $HOME `x` \"disk\"";
  std::filesystem::create_directory(odd);
  dir.Write("init state.txt", "");
  struct Case {
    const char* what;
    std::vector<std::string> args;  // the window's options besides --record
  };
  const Case cases[] = {
      {"DEMO mode", {}},
      {"every option that shapes a session",
       {"--no-notice", "--adapter", "ega", "--module", "sim", "--module-init", "init state.txt",
        "--module-fault=reject", "--disk", odd, "--printer", "lp 1.prn", "--scale", "3"}},
      {"real ports", {"--midi-out", "MT-32", "--midi-in=UM-ONE", "--adapter=herc"}},
  };
  const std::string here = dir.path().string();
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--record", "take.txt"});
    std::string error;
    const std::optional<pc::Options> window = pc::ParseOptions(args, error);
    ASSERT_TRUE(window) << c.what << ": " << error;
    ASSERT_TRUE(pc::Recorder::Open(*window, error)) << error;
    const std::string text = dir.Read("take.txt");
    const std::string mark = "#   timbrist ";
    const size_t at = text.find(mark);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    std::vector<std::string> words = ShellWords(line);
    ASSERT_GE(words.size(), 4u) << line;
    EXPECT_EQ(words[words.size() - 4], "--script") << line;
    EXPECT_EQ(words[words.size() - 3], "take.txt") << line;
    words.resize(words.size() - 4);  // the script and the screens' folder are the replay's own
    const std::optional<pc::Options> replay = pc::ParseOptions(words, error);
    ASSERT_TRUE(replay) << c.what << ": " << line << "\n" << error;
    EXPECT_TRUE(replay->headless) << line;
    const bool card = !window->module.empty() || !window->midiOut.empty();
    EXPECT_EQ(replay->module, card ? "sim" : "") << c.what << ": " << line;
    EXPECT_TRUE(replay->midiOut.empty() && replay->midiIn.empty()) << line;
    EXPECT_EQ(replay->adapter, window->adapter) << line;
    EXPECT_EQ(replay->noNotice, window->noNotice) << line;
    EXPECT_EQ(replay->moduleFault, window->moduleFault) << line;
    EXPECT_EQ(replay->moduleInit, window->moduleInit.empty() ? "" : here + "/init state.txt")
        << line;
    EXPECT_EQ(replay->disk, window->disk == "." ? here : here + "/" + odd) << line;
    EXPECT_EQ(replay->printer, here + "/" + window->printer) << line;
    EXPECT_EQ(replay->scale, 2) << "the window's scale shapes no session: " << line;
  }
  // Each option the table marks as shaping a session can be read back for the line.
  for (const pc::OptionRow<pc::Options>& row : pc::PcOptionTable())
    EXPECT_EQ(row.given != nullptr, (row.text.where & pc::kShapesSession) != 0) << row.text.name;
}

TEST(Recorder, RecordingIsTheWindowsAndNeedsAFileItCanWrite) {
  pctest::ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--record"}, "option --record needs a value"},
      {{"--headless", "--record", "x.txt"}, "--record records a session in the window"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(pc::ParseOptions(c.args, error)) << c.args.back();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  pc::Options options;
  options.record = (dir.path() / "no-such-folder" / "x.txt").string();
  std::string error;
  EXPECT_FALSE(pc::Recorder::Open(options, error));
  EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
}

}  // namespace

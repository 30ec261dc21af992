// The MIDI cable behind the card as the program follows it: each change told
// once, in the monitor's passes, through midiHooks.ShowPortNews once the
// start-up has the message line up.
#include "midi/port_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_hooks.h"
#include "midi/mpu_driver.h"
#include "monitor/input_monitor.h"
#include "tests/midi/midi_harness.h"

namespace {

std::vector<std::pair<uint64_t, std::string>> told;  // (ms, text)

void Record(std::string_view text) {
  told.push_back({pc::Micros() / 1000, std::string(text)});
}

TEST(PortWatch, EachChangeOfTheCableIsToldOnce) {
  struct Case {
    const char* name;
    bool demo;          // no card: DEMO mode
    uint64_t hookAtMs;  // when the start-up turns the news on (ms after the start)
    std::vector<std::pair<uint64_t, std::string>> expected;  // (ms after the start, text)
  };
  const Case cases[] = {
      {"gone at 100 ms, back at 1500 ms",
       false,
       0,
       {{100, "MIDI PORT LOST !"}, {1500, "MIDI PORT BACK !"}}},
      {"the news waits for the message line",
       false,
       1000,
       {{1000, "MIDI PORT LOST !"}, {1500, "MIDI PORT BACK !"}}},
      {"DEMO mode", true, 0, {}},
  };
  for (const Case& c : cases) {
    told.clear();
    uint64_t start = 0;
    miditest::RunPc([&] {
      miditest::FreshProgramState();
      auto link = miditest::PlugScriptedCard();
      miditest::StartDriver();
      midiHooks.ShowPortNews = Record;
      if (c.demo) mpuState.MpuPresent = 0;
      start = pc::Micros() / 1000;
      link->lostAt = pc::Micros() + 100'000;
      link->backAt = pc::Micros() + 1'500'000;
      while (pc::Micros() / 1000 < start + 3000) {
        if (pc::Micros() / 1000 >= start + c.hookAtMs) portWatchState.NewsShown = 1;
        MidiInputMonitor();
        pc::Delay(1);
      }
    });
    SCOPED_TRACE(c.name);
    ASSERT_EQ(told.size(), c.expected.size());
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].second, c.expected[i].second) << i;
      EXPECT_GE(told[i].first - start, c.expected[i].first) << i;
      EXPECT_LE(told[i].first - start, c.expected[i].first + 5) << i << ": in the next passes";
    }
  }
}

}  // namespace

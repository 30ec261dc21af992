// Helpers for the system editors' tests: a headless run with the simulated
// module behind the card, every page built, the built-in set-up in the image
// and the system screen shown with its part lines and master values, as the
// SYSTEM menu leaves it before Space; what the card sent after the set-up's
// module reset; screenshots for looking at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editing/system_editors.h"
#include "monitor/input_monitor.h"
#include "tests/editing/editing_harness.h"
#include "tests/editing/golden_harness.h"
#include "tests/editing/pages_harness.h"
#include "tests/midi/midi_harness.h"

namespace sysedtest {

using edtest::Dt1Text;
using edtest::Outcome;
using pagestest::TextAt;

// The name of bank-2 slot `slot` (1..64) set to `name` (10 characters).
inline void NameMemorySlot(uint8_t slot, const std::string& name) {
  TimbreSlot& s = StoreSlot(2, slot);
  for (size_t i = 0; i < 10; ++i)
    s.timbre.common.name[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
}

// The module's reset: the card holds further output this long.
inline constexpr int kModuleResetMs = 300;
// By then the card is up, the set-up reset and the system screen drawn (the
// card's start takes about 300 ms of commands, the reset 300 ms more).
inline constexpr int kScreenUpMs = 1000;

// Runs `body` on the system screen of a headless PC with the simulated module
// behind a card brought up as the INITIALIZE menu does it, once the module has
// taken its reset; `prepare` may change the image before the screen is drawn.
inline Outcome RunOnSystemScreen(const std::string& adapter, const std::string& script,
                                 const std::function<void()>& body,
                                 const std::function<void()>& prepare = {}, bool withMouse = false,
                                 std::vector<std::string> extra = {}) {
  extra.insert(extra.begin(), {"--module", "sim"});
  return edtest::Run(
      adapter, script,
      [&] {
        pagestest::StartAndBuildPages();
        miditest::StartDriver();
        if (withMouse) MouseDetect();
        ResetToDefaults();
        pc::Delay(kModuleResetMs);
        if (prepare) prepare();
        mpuState.CurrentChannel =
            modelState.image.systemArea.midiChannel[modelState.CurrentPart - 1];
        ShowSystemScreen();
        ShowAllPartLines();
        ShowMasterValues();
        monitorState.SystemPageShown = 1;
        editingState.KeysEnabled = true;
        body();
        edtest::DrainCard();
      },
      extra);
}

// The messages the card sent after the module reset that opens the set-up.
inline std::vector<std::string> Sent(const Outcome& run) {
  std::vector<std::string> all = run.MidiOut();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].rfind("F0 41 10 16 12 7F", 0) == 0)
      return {all.begin() + static_cast<long>(i) + 1, all.end()};
  return all;
}

using edtest::HexText;

// A script of keys 100 ms apart once the system screen is up, ending with
// Esc.
inline std::string Keys(std::initializer_list<const char*> keys) {
  std::string script = "wait " + std::to_string(kScreenUpMs - 100) + "\n";
  for (const char* key : keys) script += "wait 100\nkey " + std::string(key) + "\n";
  return script + "wait 100\nkey Esc\n";
}

// The THRU text of the status panel.
inline std::string StatusThru() {
  return pagestest::TextAtBaseline(
      3, toolkitState.CellHeight / 2 + toolkitState.CellHeight * 23 + toolkitState.BaselineOffset,
      6, 7);
}

// A text expected at a text cell.
struct Cell {
  int16_t column, row, length;
  std::string text;
};

// What an editor left behind when it returned.
struct EditorRun {
  Outcome run;
  std::vector<std::string> texts;  // at the cells asked for
  std::string thru;                // the status panel's THRU text
  EditingState after;
  InputMonitorState monitorAfter;
  uint8_t channel = 0;  // CurrentChannel
  SystemImage image{};
  uint64_t returnedAt = 0;                         // µs of virtual time
  std::map<std::string, golden::Picture> screens;  // the script's screenshots, by name
};

// Runs `editor` on the system screen with this script and reads the screen,
// the state and the image after it returned.
inline EditorRun RunEditor(const std::string& adapter, const std::string& script,
                           const std::function<void()>& editor,
                           const std::function<void()>& prepare,
                           const std::vector<Cell>& cells = {}) {
  const std::filesystem::path screens = tktest::RunDir();
  EditorRun r;
  r.run = RunOnSystemScreen(adapter, script,
                            [&] {
                              editor();
                              r.returnedAt = pc::Micros();
                              for (const Cell& c : cells)
                                r.texts.push_back(TextAt(c.column, c.row, c.length));
                              r.thru = StatusThru();
                              r.after = editingState;
                              r.monitorAfter = monitorState;
                              r.channel = mpuState.CurrentChannel;
                              r.image = modelState.image;
                            },
                            prepare, false, {"--screens", screens.string()});
  for (const auto& entry : std::filesystem::directory_iterator(screens))
    r.screens[entry.path().stem().string()] = golden::LoadPng(entry.path().string());
  std::error_code ignored;
  std::filesystem::remove_all(screens, ignored);
  return r;
}

// The run's messages and texts against the expected ones, and the editor
// left no inverted heading and no part editor open.
inline void ExpectEditorRun(const EditorRun& r, const std::vector<std::string>& sent,
                            const std::vector<Cell>& cells) {
  ASSERT_EQ(r.run.code, 0) << r.run.LogText();
  EXPECT_EQ(Sent(r.run), sent);
  ASSERT_EQ(r.texts.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(r.texts[i], cells[i].text)
        << "at column " << cells[i].column << ", row " << cells[i].row;
  EXPECT_FALSE(r.after.CursorShown) << "no inverted heading stays on the page";
  EXPECT_EQ(r.monitorAfter.PartEditorOpen, 0);
}

}  // namespace sysedtest

// Helpers for the timbre editor's tests: a timbre to edit, and a headless run
// of the editor on the pages as the start-up builds them, the card in its
// modes on the simulated module, keys and MIDI input from a script, with the
// editor's state, the timbre, the messages sent and the script's screenshots
// kept afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "editing/field_engine.h"
#include "model/memory_image.h"
#include "tests/editing/editing_harness.h"
#include "tests/editing/golden_harness.h"
#include "tests/editing/pages_harness.h"
#include "tests/midi/midi_harness.h"
#include "timbre/envelopes.h"
#include "timbre/timbre_editor.h"

namespace tbtest {

inline constexpr const char* kTestTimbreName = "Glass Harp";

// A timbre of four partials whose envelopes use every segment: five times
// that differ and add up to less than the release point, levels that
// differ, the partials a little apart; structures PCM/WAVE mixed and
// WAVE/PCM through the ring, partials 1, 2 and 4 on.
inline void LoadTestTimbre() {
  TimbreSlot& slot = modelState.CurrentTimbre;
  for (int i = 0; i < kSlotBytes; ++i) slot[i] = 0;
  TimbreCommon& c = slot.timbre.common;
  for (int i = 0; i < 10; ++i) c.name[i] = static_cast<uint8_t>(kTestTimbreName[i]);
  c.structure12 = 2;
  c.structure34 = 4;
  c.partialMute = 0b1011;
  c.envMode = 1;
  for (int p = 0; p < kPartialCount; ++p) {
    PartialParams& q = slot.timbre.partial[p];
    const auto d = static_cast<uint8_t>(3 * p);
    // clang-format off
    const uint8_t bytes[kPartialBytes] = {
        static_cast<uint8_t>(36 + 12 * p), 52, 11, 1, static_cast<uint8_t>(p % 2), static_cast<uint8_t>(10 * p), 50, 9,
        3, 20, 1, 10, 20, 30, 40, 50, 60, 40, 55, 48, 30, 40, 5,                 // pitch
        60, 10, 11, 70, 7, 50, 40, 1, 2,                                         // TVF
        static_cast<uint8_t>(58 + d), 65, 70, static_cast<uint8_t>(74 - d), 72,  // TVF times
        100, 70, 85, 50,                                                         // TVF levels
        100, 60, 20, 8, 90, 4, 0, 0,                                             // TVA
        static_cast<uint8_t>(40 + d), 58, 66, 72, static_cast<uint8_t>(70 - d),  // TVA times
        90, 60, 75, static_cast<uint8_t>(40 + 5 * p),                            // TVA levels
    };
    // clang-format on
    for (int i = 0; i < kPartialBytes; ++i) q[i] = bytes[i];
  }
}

// A headless script from its events separated by "; ".
inline std::string Script(std::string_view events) {
  std::string script;
  for (size_t at = 0;;) {
    const size_t end = events.find("; ", at);
    script += std::string(events.substr(at, end == std::string_view::npos ? end : end - at)) + "\n";
    if (end == std::string_view::npos) return script;
    at = end + 2;
  }
}

struct EditorRun {
  tktest::Outcome outcome;
  // As EditTimbre left them.
  TimbreEditorState editor;
  EnvelopeState display;
  EditingState fields;
  TimbreSlot timbre{};
  int16_t toolkitError = 0;  // LastError: -1 when no toolkit error came up
  // The script's screenshots, by name.
  std::map<std::string, golden::Picture> screens;
};

// `edit` (EditTimbre) on `adapter` for part `part` with the test timbre,
// after `prepare`, with keys from `script`; the simulated module behind the
// card. The display stays as the run left it.
inline EditorRun RunEditor(const std::string& adapter, const std::string& script,
                           const std::function<void()>& prepare = {}, uint8_t part = 1,
                           const std::function<void()>& edit = EditTimbre) {
  const std::filesystem::path screens = tktest::RunDir();
  EditorRun r;
  r.outcome = tktest::Run(adapter, script,
                          [&] {
                            pagestest::StartAndBuildPages();
                            miditest::StartDriver();
                            LoadTestTimbre();
                            modelState.CurrentPart = part;
                            if (prepare) prepare();
                            editingState.KeysEnabled = true;
                            edit();
                            r.editor = timbreEditorState;
                            r.display = envelopeState;
                            r.fields = editingState;
                            r.timbre = modelState.CurrentTimbre;
                            r.toolkitError = toolkitState.LastError;
                            edtest::DrainCard();
                          },
                          {"--module", "sim", "--screens", screens.string()});
  for (const auto& entry : std::filesystem::directory_iterator(screens))
    r.screens[entry.path().stem().string()] = golden::LoadPng(entry.path().string());
  std::error_code ignored;
  std::filesystem::remove_all(screens, ignored);
  return r;
}

// The one-byte data set of timbre byte `index` of part `part` with `value`.
inline std::string TimbreByteSent(int index, uint8_t value, uint8_t part = 1) {
  return edtest::Dt1Text(0x04, static_cast<uint16_t>(246 * (part - 1) + index), value);
}

}  // namespace tbtest

// Helpers for the system editors' tests: a headless run with the simulated
// module behind the card, every page built, the built-in set-up in the image
// and the system screen shown with its part lines and master values, as the
// SYSTEM menu leaves it before Space; what the card sent after the set-up's
// module reset; screenshots for looking at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editing/system_editors.h"
#include "midi/input_monitor.h"
#include "tests/editing/editing_harness.h"
#include "tests/editing/pages_harness.h"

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

// Runs `body` on the system screen of a headless PC with the simulated
// module; `prepare` may change the image before the screen is drawn.
inline Outcome RunOnSystemScreen(const std::string& adapter, const std::string& script,
                                 const std::function<void()>& body,
                                 const std::function<void()>& prepare = {},
                                 bool withMouse = false) {
  return edtest::Run(adapter, script,
                     [&] {
                       pagestest::StartAndBuildPages();
                       edtest::StartCard();
                       if (withMouse) MouseDetect();
                       ResetToDefaults();
                       if (prepare) prepare();
                       mpu.CurrentChannel =
                           model.image.systemArea.midiChannel[model.CurrentPart - 1];
                       ShowSystemScreen();
                       ShowAllPartLines();
                       ShowMasterValues();
                       monitor.SystemPageShown = 1;
                       editing.KeysEnabled = true;
                       body();
                       edtest::DrainCard();
                     },
                     {"--module", "sim"});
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

}  // namespace sysedtest

// What the MIDI input monitor asks of the editors above it: the hooks the
// program's start-up installs (InstallHooks, frame/startup.cpp).
#pragma once

#include <cstdint>

struct MonitorHooks {
  // The editors' key dispatcher (DispatchKey), run by the MIDI input
  // monitor for a waiting key while KeysEnabled is set.
  void (*DispatchKey)() = [] {};
  // The timbre name of a part (1..8) on its row of the parts list, after a
  // program change arrived at MIDI in (ShowPartTimbreName).
  void (*ShowPartTimbreName)(uint8_t part, int16_t row) = [](uint8_t, int16_t) {};
};
extern MonitorHooks monitorHooks;

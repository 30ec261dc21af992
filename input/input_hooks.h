// What the input services ask of the layers above them: the hooks the
// program's start-up installs (InstallHooks, frame/startup.cpp).
#pragma once

struct InputHooks {
  // One pass of the MIDI input monitor (MidiInputMonitor), run in every pass
  // of the command wait.
  void (*MidiInputMonitor)() = [] {};
};
extern InputHooks inputHooks;

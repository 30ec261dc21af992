// What the MIDI layer asks of the screen: the hooks the program's start-up
// installs (InstallHooks, frame/startup.cpp), so that the module's
// transfers and the driver show their messages without knowing the pages.
#pragma once

#include <string_view>

struct MidiHooks {
  // The prompt line's text (ShowMessage).
  void (*showMessage)(std::string_view text) = nullptr;
  // A transfer's error: beep, the text, a pause (ReportError).
  void (*reportError)(std::string_view text) = nullptr;
  // Graphics off, back to the text screen, before the program ends.
  void (*returnToTextScreen)() = nullptr;
  // The bank view drawn again after a bank came from the module.
  void (*drawBankView)() = nullptr;
  // The timbre just sent to this part (1..8) is modelState.CurrentTimbre: the
  // parts list shows its name while the system page is on screen.
  void (*showPartTimbre)(unsigned part) = nullptr;
};
extern MidiHooks midiHooks;

// What the MIDI layer asks of the screen: the hooks the program's start-up
// installs (InstallHooks, frame/startup.cpp), so that the module's
// transfers, the driver and the port watch show their messages without
// knowing the pages. Until then each does nothing.
#pragma once

#include <string_view>

struct MidiHooks {
  // The prompt line's text (ShowMessage, screen/).
  void (*ShowMessage)(std::string_view text) = [](std::string_view) {};
  // A transfer's error: beep, the text, a pause (ReportError, files/).
  void (*ReportError)(std::string_view text) = [](std::string_view) {};
  // The bank view drawn again after a bank came from the module
  // (DrawBankView, frame/).
  void (*DrawBankView)() = [] {};
  // The timbre just sent to this part (1..8) is modelState.CurrentTimbre: the
  // parts list shows its name while the system page is on screen
  // (ShowSentPartTimbre, editing/).
  void (*ShowPartTimbre)(unsigned part) = [](unsigned) {};
  // News of the MIDI cable behind the card, "MIDI PORT LOST !" or "MIDI
  // PORT BACK !" (ShowNewsOnMessageLine, screen/).
  void (*ShowPortNews)(std::string_view text) = [](std::string_view) {};
};
extern MidiHooks midiHooks;

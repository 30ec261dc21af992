// Real MIDI ports behind the MPU-401 stand-in, through RtMidi: ALSA or JACK
// as the user chooses, by default ALSA and JACK where ALSA cannot be opened
// (no /dev/snd).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/mpu401/midi_link.h"

namespace pc {

// The MIDI system and how the PC shows itself on it.
struct MidiSystem {
  std::string api;  // "alsa", "jack"; empty: ALSA, or JACK where ALSA cannot be opened
  std::string clientName = "Timbrist";  // the client the ports appear under in a patchbay
  const char* program = "timbrist";     // marks the libraries' lines
  bool verbose = false;                 // the libraries' own messages on standard error
};

// Opens the output port and the input port named by number or by part of
// their name (either may be empty: no port on that side). On failure returns
// nothing and says why in one line (and the list of ports when a named one is
// not there). A port that goes away later is looked for again by its name.
std::unique_ptr<MidiLink> OpenMidiPorts(const std::string& outName, const std::string& inName,
                                        std::string& why, const MidiSystem& system = {});

// Ports of our own that other programs connect to (the simulated module as a
// program of its own): "MIDI in" and "MIDI out" of the client `clientName`.
std::unique_ptr<MidiLink> OpenVirtualMidiPorts(const std::string& clientName, std::string& why,
                                               MidiSystem system = {});

// The ports of the MIDI system, numbered as --midi-out and --midi-in take them;
// false, told on standard error, when no MIDI system can be opened.
bool ListMidiPortsOn(std::FILE* to, const MidiSystem& system = {});

}  // namespace pc

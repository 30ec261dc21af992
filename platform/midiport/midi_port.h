// Real MIDI ports behind the MPU-401 stand-in, through RtMidi: ALSA first,
// and JACK where ALSA cannot be opened (no /dev/snd).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/mpu401/midi_link.h"

namespace pc {

// Opens the output port and the input port named by number or by part of
// their name (either may be empty: no port on that side). On failure returns
// nothing and says why.
std::unique_ptr<MidiLink> OpenMidiPorts(const std::string& outName, const std::string& inName,
                                        std::string& why);

// Ports of our own that other programs connect to (the simulated module as a
// program of its own): an input and an output port named after `clientName`.
std::unique_ptr<MidiLink> OpenVirtualMidiPorts(const std::string& clientName, std::string& why);

// The ports of the MIDI system, numbered as --midi-out and --midi-in take them.
void ListMidiPortsOn(std::FILE* to);

}  // namespace pc

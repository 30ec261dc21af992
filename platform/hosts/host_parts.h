// The parts of the PC that the host libraries make: the SDL2 window and the
// real MIDI ports (RtMidi, JACK). Only the programs that use them (timbrist,
// mt32sim) link the host library and hand these to Run.
#pragma once

#include "platform/machine.h"

namespace pc {

HostParts RealHostParts();

// The SDL2 window (platform/hosts/host_window.cpp).
std::unique_ptr<Host> MakeWindowHost(const Options& options, std::string& error);

}  // namespace pc

// Which card the PC has: the MPU-401 stand-in with a real MIDI port or the
// simulated module behind it, or none (the program then runs in DEMO mode).
#include <cstdio>

#include "platform/machine.h"
#include "platform/midiport/midi_port.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"

namespace pc {

std::unique_ptr<Device> MakeCard(const Options& options, std::string& error) {
  if (options.module == "sim") {
    SimFault fault = SimFault::None;
    if (!ParseSimFault(options.moduleFault, fault)) {
      error = "unknown module fault '" + options.moduleFault + "'";
      return nullptr;
    }
    SimModule module(fault);
    if (!options.moduleInit.empty()) {
      if (!module.LoadState(options.moduleInit, error)) return nullptr;
      module.KeepAsResetState();
    }
    return std::make_unique<Mpu401Card>(std::make_unique<SimLink>(std::move(module), options.moduleState));
  }
  if (options.midiOut.empty() && options.midiIn.empty()) return nullptr;
  std::string why;
  std::unique_ptr<MidiLink> link = OpenMidiPorts(options.midiOut, options.midiIn, why);
  if (!link) {
    // No MIDI system, or no port of that name: no card, as on a PC without one.
    std::fprintf(stderr, "timbrist: %s; no MPU-401\n", why.c_str());
    return nullptr;
  }
  return std::make_unique<Mpu401Card>(std::move(link));
}

void ListMidiPorts() { ListMidiPortsOn(stdout); }

}  // namespace pc

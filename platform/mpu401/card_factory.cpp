// Which card the PC has: the MPU-401 stand-in with a real MIDI port or the
// simulated module behind it, or none (the program then runs in DEMO mode).
#include <cstdio>

#include "platform/hosts/recorder.h"
#include "platform/machine.h"
#include "platform/midiport/midi_port.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"

namespace pc {

namespace {

MidiSystem MidiSystemOf(const Options& options) {
  MidiSystem system;
  system.api = options.midiApi;
  system.verbose = options.verbose;
  return system;
}

std::unique_ptr<MidiLink> Recorded(std::unique_ptr<MidiLink> link, Recorder* recorder) {
  return recorder && link ? RecordingLink(std::move(link), *recorder) : std::move(link);
}

}  // namespace

std::unique_ptr<Device> MakeCard(const Options& options, std::string& error, Recorder* recorder) {
  if (options.module == "sim") {
    SimFault fault = SimFault::None;
    if (!ParseSimFault(options.moduleFault, fault)) {
      error = "unknown module fault '" + options.moduleFault + "'";
      return nullptr;
    }
    SimModule module(fault);
    std::string why;
    if (!options.moduleState.empty() && !CheckWritable(options.moduleState, why)) {
      error = "cannot write the module state to " + options.moduleState + ": " + why;
      return nullptr;
    }
    if (!options.moduleInit.empty()) {
      if (!module.LoadState(options.moduleInit, error)) return nullptr;
      module.KeepAsResetState();
    }
    return std::make_unique<Mpu401Card>(
        Recorded(std::make_unique<SimLink>(std::move(module), options.moduleState), recorder));
  }
  if (options.midiOut.empty() && options.midiIn.empty()) return nullptr;
  // A user who named a port wants to hear that it is not there.
  std::unique_ptr<MidiLink> link = OpenMidiPorts(options.midiOut, options.midiIn, error, MidiSystemOf(options));
  return link ? std::make_unique<Mpu401Card>(Recorded(std::move(link), recorder)) : nullptr;
}

void ListMidiPorts(const Options& options) { ListMidiPortsOn(stdout, MidiSystemOf(options)); }

bool MidiCablePlugged() {
  const auto* card = dynamic_cast<const Mpu401Card*>(TheMachine().card.get());
  return !card || card->cableIn();
}

}  // namespace pc

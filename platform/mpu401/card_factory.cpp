// Which card the PC has: the MPU-401 stand-in with a real MIDI port or the
// simulated module behind it, or none (the program then runs in DEMO mode).
#include <cstdio>

#include "platform/hosts/recorder.h"
#include "platform/machine.h"
#include "platform/mpu401/mpu401_card.h"
#include "platform/mt32sim/sim_link.h"

namespace pc {

namespace {

std::unique_ptr<MidiLink> Recorded(std::unique_ptr<MidiLink> link, Recorder* recorder) {
  return recorder && link ? RecordingLink(std::move(link), *recorder) : std::move(link);
}

}  // namespace

std::unique_ptr<Device> MakeCard(const Options& options, std::string& error) {
  return MakeCard(options, error, HostParts{});
}

std::unique_ptr<Device> MakeCard(const Options& options, std::string& error, const HostParts& parts,
                                 Recorder* recorder) {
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
  if (!parts.openMidiPorts) {
    error = "this program has no MIDI ports";
    return nullptr;
  }
  std::unique_ptr<MidiLink> link = parts.openMidiPorts(options, error);
  return link ? std::make_unique<Mpu401Card>(Recorded(std::move(link), recorder)) : nullptr;
}

bool MidiCablePlugged() {
  const auto* card = dynamic_cast<const Mpu401Card*>(TheMachine().card.get());
  return !card || card->cableIn();
}

}  // namespace pc

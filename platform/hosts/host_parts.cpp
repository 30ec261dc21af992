// The host library's parts, handed to Run by the programs' main.
#include "platform/hosts/host_parts.h"

#include <cstdio>

#include "platform/midiport/midi_port.h"

namespace pc {

namespace {

MidiSystem MidiSystemOf(const Options& options) {
  MidiSystem system;
  system.api = options.midiApi;
  system.verbose = options.verbose;
  // An empty option keeps the name MidiSystem starts with instead of blanking it.
  if (!options.clientName.empty()) system.clientName = options.clientName;
  return system;
}

// Fits the Options-and-error signature stored in HostParts to OpenMidiPorts, which takes the
// output ahead of the input.
std::unique_ptr<MidiLink> OpenNamedPorts(const Options& options, std::string& error) {
  return OpenMidiPorts(options.midiOut, options.midiIn, error, MidiSystemOf(options));
}

bool ListPortsOnStdout(const Options& options) {
  return ListMidiPortsOn(stdout, MidiSystemOf(options));
}

}  // namespace

// Only functions are stored here: no window or port is opened until one is called.
HostParts RealHostParts() {
  HostParts parts;
  parts.makeWindowHost = MakeWindowHost;
  parts.openMidiPorts = OpenNamedPorts;
  parts.listMidiPorts = ListPortsOnStdout;
  return parts;
}

}  // namespace pc

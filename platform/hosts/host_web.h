// The web host: the PC in a browser tab (WebAssembly built by emscripten).
// The page (web/page.js) shows the monitor's picture in a canvas, hands over
// the keyboard, the mouse and Web MIDI, sounds the speaker through Web Audio
// and keeps drive C: in the browser's storage. Only the web build compiles
// these files.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The window and the MIDI ports of the page: the canvas host and Web MIDI.
HostParts WebHostParts();

// The canvas host (platform/hosts/host_web.cpp).
std::unique_ptr<Host> MakeWebHost(const Options& options, std::string& error);

// The Web MIDI ports the options name (the start panel's choice), by number
// or by part of their name as on the desktop (platform/hosts/host_web_midi.cpp).
std::unique_ptr<MidiLink> OpenWebMidiPorts(const Options& options, std::string& error);

// Where the page keeps drive C: and the printer's paper in the PC's file
// system: drive C: is kept in the browser's storage (IndexedDB).
inline constexpr const char* kWebDiskFolder = "/disk";
inline constexpr const char* kWebPrinterFile = "/paper/LPT1.PRN";

// The command line of the page's PC: the URL's parameters as options
// (`?adapter=cga&no-notice` is `--adapter cga --no-notice`), then the start
// panel's MIDI choice and the page's own disk and printer. False with `why`
// for an option the page cannot have (a printer device, a script, a file of
// the desktop, the desktop's MIDI system).
bool WebCommandLine(std::vector<std::string>& args, std::string& why);

// Drive C: mounted from the browser's storage, seeded from the shipped disk
// on the first visit; waits until the storage has been read.
void MountWebDisk();

// The run has ended with this exit code (after a message on the page when
// it is not 0).
void WebRunEnded(int code);

}  // namespace pc

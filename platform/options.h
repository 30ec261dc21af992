// The PC's set-up, read from the command line the way an emulator's set-up
// picks its hardware. The program proper reads no option.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/option_table.h"

namespace pc {

struct Options {
  std::string adapter = "vga";  // vga ega ega64 egamono cga mcga herc att400 pc3270
  std::string midiOut;          // a port by number or by part of its name; empty: none
  std::string midiIn;
  bool listMidi = false;
  std::string midiApi;      // "alsa" or "jack"; empty: ALSA, or JACK where ALSA cannot be opened
  bool verbose = false;     // the MIDI libraries' own messages on standard error
  std::string module;       // "sim": the simulated module behind the card
  std::string moduleState;  // with sim: its memory written here at the end
  std::string moduleInit;   // with sim: its memory loaded from here at the start
  std::string moduleFault;  // with sim: noreply reject wrong truncate long
  std::string disk = ".";   // drive C:, the folder the program's files live in
  std::string printer = "LPT1.PRN";
  std::string library;  // the sound library's file; empty: the user's own (not headless)
  bool headless = false;
  std::string script;
  std::string log;
  std::string screens;
  int scale = 2;
  std::string record;      // the window's session written here as a headless script
  bool noNotice = false;   // the start-up goes straight to the information screen
  bool noConfig = false;   // the options file is not read
  std::string clientName;  // the MIDI client the ports appear under; empty: Timbrist
  bool help = false;
  bool version = false;
};

// The PC's options, one row each (platform/option_table.h).
std::span<const OptionRow<Options>> PcOptionTable();

// Parses argv[1..]; on an unknown option or a bad value, returns nothing and
// sets `error` to a message naming it. `whole`: the options are the whole
// set-up, checked together as well (those that need others); false checks
// each option alone (a line of the options file).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    bool whole = true);

// The text of --help, `diskDefault` telling where drive C: is when --disk is
// not given.
std::string OptionsHelp(const std::string& diskDefault = "the current directory");
// The options as the manual page lists them (roff), with the installed
// program's disk default.
std::string OptionsManualList();
// The --version line.
std::string VersionLine(const char* program);
// A MIDI client name (--client-name, mt32sim's --name): false with `why` for
// one the MIDI systems cannot take.
bool CheckClientName(const std::string& name, std::string& why);

// Input files the options name are read whole, up to a size no such file
// comes near, so that a wrong name (a device, a huge file) cannot fill the
// memory.
inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr size_t kMaxModuleStateBytes = 1024 * 1024;  // the memory is 20 KB, 70 KB as text

// The whole of the file at `path`; false with `why` (a system error, the
// file being larger than maxBytes, or no regular file) when it cannot be
// read. It is opened so that it cannot block: a FIFO is refused, not waited on.
bool ReadOptionFile(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
// Whether a file can be written at `path` (checked at the start for a file
// written at the end); leaves no file behind that was not there.
bool CheckWritable(const std::string& path, std::string& why);

}  // namespace pc

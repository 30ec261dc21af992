// The options file: the PC's default options, kept in the user's
// configuration folder so that a set-up need not be typed on every start.
//
// One option a line in the command line's form ("--midi-out MT-32": the
// option, then its value as the rest of the line, a leading "~/" standing for
// the home folder), with blank lines and lines starting with '#' between. The
// command line wins over the file; --no-config on it leaves the file unread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc {

// $XDG_CONFIG_HOME/timbrist/options, or ~/.config/timbrist/options when that
// is not set (or not an absolute path); empty when neither can be told.
std::string OptionsFilePath();

// One option of the file: the option, and its value when it takes one.
using OptionLine = std::vector<std::string>;

// The options the file's `text` holds, in order; on a line that is not a
// valid option, returns nothing and sets `error` to "FILE, line N: why".
// --help, --list-midi and --no-config belong on the command line only.
std::optional<std::vector<OptionLine>> ParseOptionsFile(const std::string& text,
                                                        const std::string& file,
                                                        std::string& error);

// The file's arguments and then the command line's, as one list for
// ParseOptions. An option of the command line replaces the file's of the same
// kind and those that name something else for the same place: --module and
// --midi-out each replace the other (and --module-state, -init and -fault go
// with --module), --headless replaces the file's --midi-out and --midi-in.
std::vector<std::string> MergeOptions(const std::vector<OptionLine>& fromFile,
                                      const std::vector<std::string>& commandLine);

// The disk shipped with an installed program, PREFIX/share/timbrist/disk
// beside PREFIX/bin/timbrist; empty when the program runs from elsewhere (a
// build folder).
std::string ShippedDiskFolder();

// Where the user's own disk is: $XDG_DATA_HOME/timbrist/disk, or
// ~/.local/share/timbrist/disk; empty when neither can be told.
std::string UserDiskPath();

// What --help says drive C: is without --disk: the user's own disk for an
// installed program (`shipped` not empty), else the current directory.
std::string DiskDefault(const std::string& shipped);

// The user's own disk, $XDG_DATA_HOME/timbrist/disk (~/.local/share/...),
// made as a copy of `shipped` when it is not there yet (saying so on standard
// error); empty with `error` set when it cannot be made.
std::string UserDiskFolder(const std::string& shipped, std::string& error);

// The program's start: the command line checked alone (a bad option ends
// the start with exit code 2 before anything is read or made; --help and
// --version end it with 0), the options file at `file` (none when empty; a
// file that is not there is no error) merged under it unless it says
// --no-config, then Run. A file that cannot be read or a bad line ends the
// start with exit code 2 and a message naming the file (and line).
// With a shipped disk and no --disk given, drive C: is the user's own disk.
// `parts` as pc::Run takes them (platform/machine.h).
int RunWithOptionsFile(const std::vector<std::string>& args, const std::string& file,
                       const std::function<void()>& program, const std::string& shippedDisk = "",
                       const HostParts& parts = HostParts{});

}  // namespace pc

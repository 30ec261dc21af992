// timbrist-syx's arguments and files.
#include "syx/syx_cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <span>

#include "platform/option_table.h"
#include "platform/options.h"
#include "syx/library_cli.h"
#include "syx/smf_reader.h"
#include "syx/syx_export.h"
#include "syx/syx_import.h"

namespace {

// Far beyond any set of MT-32 messages (every byte of the module one message
// each is about 210 KB), small enough to hold in memory.
constexpr std::uintmax_t kLargestInput = 16u << 20;
constexpr size_t kMostNotesShown = kSyxNotesShown;

const char* const kHelp =
    "\n"
    "Converts between .syx files (MT-32 exclusive messages, as a module or an editor\n"
    "sends them) and Timbrist's timbre banks (.BNK) and set-ups (.MTS).\n"
    "\n"
    "import  reads every data set (DT1) for an MT-32, of any device ID, one parameter\n"
    "        or whole blocks to a message. Timbre memory fills the bank's slots by\n"
    "        address; the first timbre sent to a part's timbre temporary area goes to\n"
    "        the slot of the part's number, each further one (a song loads timbre\n"
    "        after timbre) to the next free slot. An .MTS holds the built-in set-up\n"
    "        with everything the file sets over it, and the timbres.\n"

    "        A Standard MIDI File (.mid, format 0 or 1) is read for its exclusive\n"
    "        events, all tracks merged in time order; the rest of it is passed over.\n"
    "        A RIFF MIDI file (.rmi, RMID) is read for the MIDI file it holds.\n"
    "export  writes the slots in use of a .BNK as timbre memory messages, or an .MTS\n"
    "        as Timbrist sends a set-up to the module (without the program changes).\n"
    "\n"
    "What cannot be used is reported with its byte offset in the input and skipped;\n"
    "text for the module's display and messages for several device IDs are told.\n"
    "Exit code: 0 everything was used, 1 something was skipped, 2 nothing usable was\n"
    "found or a file could not be read or written; then no output is written. An\n"
    "existing output file is replaced only once the new one is complete; an output\n"
    "that is not a regular file (a device, a FIFO, a folder), a symbolic link or a\n"
    "read-only file is refused (name the file a link leads to).\n"
    "\n"
    "Options (--name=value works as well as --name value):\n";

bool HasExtension(const std::string& path, const char* extension) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == extension;
}

bool KindOf(const std::string& path, SyxFileKind& kind) {
  if (HasExtension(path, ".bnk")) return kind = SyxFileKind::Bank, true;
  if (HasExtension(path, ".mts")) return kind = SyxFileKind::System, true;
  return false;
}

std::string HostError(int error) {
  return std::strerror(error);
}

// Whether the output may be written: a new name, or an existing regular file
// that can be written. A device, a FIFO or a folder would be replaced by a
// regular file, and a symbolic link by a file of its own, behind the user's
// back: all are refused. `mode` is the old file's permissions, kept by the new
// one, or 0 for a new name.
bool OutputWritable(const std::string& path, mode_t& mode, std::string& error) {
  mode = 0;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return error = HostError(errno), false;
  }
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(path, ec).string();
    return error = "is a symbolic link; name the file it leads to (" + target + ")", false;
  }
  if (S_ISDIR(st.st_mode)) return error = "is a directory", false;
  if (!S_ISREG(st.st_mode)) return error = "is not a regular file (a device or a FIFO)", false;
  // Root may write anything: a file without any write permission is still
  // read-only to the converter.
  if (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
    return error = "is read-only", false;
  mode = st.st_mode & 07777;
  return true;
}

// Creates the new file beside the output; never opens anything that already
// stands at its name. A partial file that a killed run left is removed; a
// link, a folder or anything else there refuses the conversion.
int CreatePartial(const std::string& partial, std::string& error) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(partial.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST) {
    struct stat st {};
    if (::lstat(partial.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(partial.c_str()) == 0)
      fd = ::open(partial.c_str(), kFlags, 0666);
    else
      return error = "cannot be created: " + partial + " is in the way", -1;
  }
  if (fd < 0) error = "cannot be created (" + HostError(errno) + ")";
  return fd;
}

}  // namespace

// The new file beside the old one, put in its place only when it is whole.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  mode_t mode = 0;
  if (!OutputWritable(path, mode, error)) return false;
  const std::string partial = path + ".timbrist-syx-partial";
  const int fd = CreatePartial(partial, error);
  if (fd < 0) return false;
  if (mode != 0) ::fchmod(fd, mode);  // the old file's permissions
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  // On the disk before it replaces anything.
  const bool whole = put == bytes.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !whole) {
    ::unlink(partial.c_str());
    return error = "cannot be written (disk full?)", false;
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    error = HostError(errno);
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}

namespace {

// The command line: its options (one table) and the words between them.
struct SyxArgs {
  std::vector<std::string> operands;  // the command, then its files
  unsigned slot = 0;                  // --slot N; 0: not given
  bool help = false, version = false;
};

template <bool SyxArgs::*field>
bool Flag(SyxArgs& a, const std::string&, std::string&) {
  a.*field = true;
  return true;
}

using pc::kCommandLineOnly;
const pc::OptionRow<SyxArgs> kOptions[] = {
    {{"--slot", nullptr, "N",
      "import: the parts' first timbres to slots N, N+1, ... (1..64), in part order",
      kCommandLineOnly},
     [](SyxArgs& a, const std::string& n, std::string& why) {
       if (a.slot != 0) return why = "--slot is given twice", false;
       const bool digits = n.size() <= 2 && std::all_of(n.begin(), n.end(), ::isdigit);
       a.slot = digits ? static_cast<unsigned>(std::stoi(n)) : 0;
       if (a.slot < 1 || a.slot > 64) return why = "--slot takes a slot number 1..64", false;
       return true;
     }},
    {{"--version", nullptr, nullptr, "the program's version, and end", kCommandLineOnly},
     Flag<&SyxArgs::version>},
    {{"--help", "-h", nullptr, "this text", kCommandLineOnly}, Flag<&SyxArgs::help>},
};

std::vector<pc::OptionText> OptionTexts() {
  return pc::TextsOf(std::span<const pc::OptionRow<SyxArgs>>(kOptions));
}

int Fail(std::ostream& err, const std::string& text) {
  err << "timbrist-syx: " << text << "\n";
  return kSyxNothingUsable;
}

int Convert(const SyxArgs& args, std::ostream& out, std::ostream& err);

// The commands: the first word of the command line, what follows it, and
// the function that runs it.
struct SyxCommand {
  const char* name;
  const char* operands;  // for the usage line
  int (*run)(const SyxArgs& args, std::ostream& out, std::ostream& err);
};
const SyxCommand kCommands[] = {
    {"import", "IN.syx|IN.mid OUT.BNK|OUT.MTS [--slot N]", Convert},
    {"export", "IN.BNK|IN.MTS OUT.syx", Convert},
};

std::string UsageLines() {
  std::string usage;
  for (const SyxCommand& command : kCommands)
    usage += std::string(usage.empty() ? "usage: " : "       ") + "timbrist-syx " + command.name +
             " " + command.operands + "\n";
  return usage + "       timbrist-syx library [--library FILE] add|search|bank|info|remove ...\n";
}

int Usage(std::ostream& err, const std::string& text) {
  return Fail(err, text + "\n" + UsageLines() + "(timbrist-syx --help tells more)");
}

struct Command {
  bool import = true;
  std::string in, out;
  unsigned slot = 0;
  SyxFileKind kind = SyxFileKind::Bank;
};

// An import's or an export's files; false with the reason in `error`.
bool Parse(const SyxArgs& args, Command& c, std::string& error) {
  c.import = args.operands[0] == "import";
  if (!c.import && args.slot != 0) return error = "--slot belongs to import", false;
  c.slot = args.slot;
  const std::vector<std::string> files(args.operands.begin() + 1, args.operands.end());
  if (files.size() != 2) return error = "give an input and an output file", false;
  c.in = files[0];
  c.out = files[1];
  if (!KindOf(c.import ? c.out : c.in, c.kind))
    return error = c.import ? "import writes a .BNK or an .MTS file"
                            : "export reads a .BNK or an .MTS file",
           false;
  // Exclusive messages written over a bank or a set-up would destroy it.
  SyxFileKind other;
  if (!c.import && KindOf(c.out, other)) return error = "export writes a .syx file", false;
  std::error_code ec;
  if (std::filesystem::equivalent(c.in, c.out, ec)) return error = "the input is the output", false;
  return true;
}

std::string Place(size_t offset) {
  if (offset == kWholeFile) return "";
  char hex[24];
  std::snprintf(hex, sizeof hex, "%zXh", offset);
  return "byte " + std::to_string(offset) + " (" + hex + "): ";
}

}  // namespace

bool ImportInput(const std::string& path, const std::vector<uint8_t>& input,
                 const SyxImportOptions& options, SyxOutcome& result, std::string& error) {
  return ImportFile(path, input.data(), input.size(), options, result, error);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return error = "is a directory", false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return error = ec.message(), false;
  if (size > kLargestInput) return error = "larger than 16 MiB: no file of MT-32 messages", false;
  std::ifstream in(path, std::ios::binary);
  bytes.resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return error = "cannot be read", false;
  return true;
}

int SyxMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The build's own question, for the manual page (not an option of the table).
  if (args.size() == 1 && args[0] == pc::kOptionsRoffArg)
    return out << pc::OptionsRoff(OptionTexts()), kSyxAllUsed;
  // The library's commands read options of their own.
  if (!args.empty() && args[0] == "library")
    return LibraryMain(args, out, err, &err == &std::cerr && ::isatty(2));
  SyxArgs a;
  std::string error;
  if (!pc::ParseByTable(std::span<const pc::OptionRow<SyxArgs>>(kOptions), args, a, error,
                        &a.operands))
    return Usage(err, error);
  if (a.help)
    return out << UsageLines() << kHelp << pc::OptionsHelpText(OptionTexts()) << "\n"
               << LibraryHelp(),
           kSyxAllUsed;
  if (a.version) return out << pc::VersionLine("timbrist-syx"), kSyxAllUsed;
  if (a.operands.empty()) return Usage(err, "no command");
  for (const SyxCommand& command : kCommands)
    if (a.operands[0] == command.name) return command.run(a, out, err);
  return Usage(err, "unknown command '" + a.operands[0] + "'");
}

namespace {

// import and export: one file converted into another.
int Convert(const SyxArgs& args, std::ostream& out, std::ostream& err) {
  Command c;
  std::string error;
  if (!Parse(args, c, error)) return Usage(err, error);
  std::vector<uint8_t> input;
  if (!ReadWholeFile(c.in, input, error)) return Fail(err, c.in + ": " + error);
  SyxOutcome result;
  if (!c.import) {
    result = ExportSyx(input.data(), input.size(), c.kind);
  } else if (!ImportInput(c.in, input, {c.kind, c.slot, kMostNotesShown}, result, error)) {
    return Fail(err, c.in + ": " + error);
  }
  // A file of another instrument's messages would give a line for each. The
  // report goes out in one write: the error stream writes every piece at once.
  const size_t shown = std::min(result.notes.size(), kMostNotesShown);
  std::string report;
  for (size_t i = 0; i < shown; ++i)
    report += c.in + ": " + Place(result.notes[i].offset) + result.notes[i].text + "\n";
  if (const size_t more = result.notes.size() - shown + result.notesNotMade)
    report += c.in + ": and " + std::to_string(more) + " more like these\n";
  err << report;
  if (result.file.empty())
    return Fail(err, "nothing usable in " + c.in + "; " + c.out + " not written");
  if (!WriteWhole(c.out, result.file, error)) return Fail(err, c.out + ": " + error);
  out << "timbrist-syx: " << c.out << ": " << result.summary << "\n";
  return result.AnySkipped() ? kSyxSomethingSkipped : kSyxAllUsed;
}

}  // namespace

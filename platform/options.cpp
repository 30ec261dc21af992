// The PC's command line.
#include "platform/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "timbrist_version.h"

namespace pc {

namespace {

// Turns command-line arguments into an Options value and holds the file checks that go with them.
// kTable ties each option's texts to a function that checks and stores its value; ParseOptions
// runs the arguments through it and then, for a whole command line, refuses combinations that
// contradict each other. The help text and the manual list are made from the same table.
// ReadOptionFile and CheckWritable open files without waiting, so that a FIFO cannot hold up the
// caller.
constexpr std::array kAdapters = {"vga",  "ega",  "ega64",  "egamono", "cga",
                                  "mcga", "herc", "att400", "pc3270"};
constexpr std::array kFaults = {"noreply", "reject", "wrong", "truncate", "long"};

template <size_t N>
bool OneOf(const std::array<const char*, N>& names, const std::string& value) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for the negative values a plain
  // char can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A value as it was kept, for the replay of a session: always (it has a
// default), or only when it is not empty.
template <std::string Options::*field>
std::optional<std::string> Always(const Options& o) {
  return o.*field;
}
template <std::string Options::*field>
std::optional<std::string> IfGiven(const Options& o) {
  // Empty can stand for "not given" because ParseByTable refuses an empty value before any setter
  // runs.
  if ((o.*field).empty()) return std::nullopt;
  return o.*field;
}
template <bool Options::*field>
std::optional<std::string> IfSet(const Options& o) {
  // A flag that is set yields an empty string, which differs from nullopt: the option was given
  // but has no value to carry.
  if (!(o.*field)) return std::nullopt;
  return std::string();
}

// A file the PC reads at the start: one that is there must be a regular
// file, checked now so that a start that cannot go on makes nothing first
// (it is read later, without waiting, as ReadOptionFile does).
bool CheckInputFile(const char* what, const std::string& path, std::string& why) {
  struct stat st {};
  // A path that cannot be looked up passes here; the failure shows when the file is read. Only
  // something that exists and is not a regular file is refused.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  why =
      std::string("cannot read the ") + what + " " + path + ": " +
      (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "is not a regular file (a FIFO or a device)");
  return false;
}

using Row = OptionRow<Options>;
constexpr unsigned kFile = kInOptionsFile;
// An option that shapes a session may also stand in the options file, so this holds both bits.
constexpr unsigned kSession = kInOptionsFile | kShapesSession;

// A value kept as it stands (a port's name, a file that is looked at later).
template <std::string Options::*field>
bool Keep(Options& o, const std::string& value, std::string&) {
  o.*field = value;
  return true;
}
// An option without a value: a flag set.
template <bool Options::*field>
bool Flag(Options& o, const std::string&, std::string&) {
  o.*field = true;
  return true;
}

// The order of the rows is the order in the help text and the manual list. A setter returns false
// with why filled in, which ends the parsing. Rows that take a value get a non-empty one, and
// flags get an empty string they ignore. A row with kSession also needs its last function, which
// gives the value back for a replay; the other rows leave it null.
const Row kTable[] = {
    {{"--adapter", nullptr, "NAME",
      "display adapter: vga (default), ega, ega64, egamono, cga, mcga, herc; att400 and pc3270 "
      "have no driver linked in",
      kSession},
     [](Options& o, const std::string& v, std::string& why) {
       // The name is kept in lower case, so "VGA" is stored as "vga". It is stored before the
       // check, which does no harm in ParseOptions: on an error the whole Options value is thrown
       // away.
       o.adapter = Lower(v);
       if (OneOf(kAdapters, o.adapter)) return true;
       why = "unknown adapter '" + o.adapter +
             "' (vga, ega, ega64, egamono, cga, mcga, herc, att400, pc3270)";
       return false;
     },
     Always<&Options::adapter>},
    {{"--midi-out", nullptr, "NAME",
      "MIDI output port behind the MPU-401, by number or part of its name (none given: no card, "
      "the program runs in DEMO mode)",
      kFile},
     Keep<&Options::midiOut>},
    {{"--midi-in", nullptr, "NAME", "MIDI input port, by number or part of its name", kFile},
     Keep<&Options::midiIn>},
    {{"--list-midi", nullptr, nullptr,
      "list the MIDI ports and end (exit code 1 when no MIDI system can be opened)",
      kCommandLineOnly},
     Flag<&Options::listMidi>},
    {{"--midi-api", nullptr, "API",
      "the MIDI system: alsa or jack (default: ALSA, or JACK where ALSA cannot be opened)", kFile},
     [](Options& o, const std::string& v, std::string& why) {
       o.midiApi = Lower(v);
       if (o.midiApi == "alsa" || o.midiApi == "jack") return true;
       why = "unknown MIDI system '" + o.midiApi + "' for --midi-api (alsa or jack)";
       return false;
     }},
    {{"--client-name", nullptr, "NAME",
      "the MIDI client the program's ports appear under (default Timbrist)", kFile},
     [](Options& o, const std::string& v, std::string& why) {
       // CheckClientName knows nothing of the option, so its name is put in front of the message
       // here.
       if (!CheckClientName(v, why)) return why = "--client-name: " + why, false;
       return o.clientName = v, true;
     }},
    {{"--verbose", nullptr, nullptr, "the MIDI libraries' own messages on standard error", kFile},
     Flag<&Options::verbose>},
    {{"--module", nullptr, "sim", "a simulated MT-32 behind the card", kSession},
     [](Options& o, const std::string& v, std::string& why) {
       o.module = v;
       if (v == "sim") return true;
       why = "unknown module '" + v + "' (the one module is sim)";
       return false;
     },
     IfGiven<&Options::module>},
    {{"--module-state", nullptr, "FILE", "with sim: write its memory to FILE at the end", kFile},
     Keep<&Options::moduleState>},
    {{"--module-init", nullptr, "FILE", "with sim: load its memory from FILE at the start",
      kSession},
     [](Options& o, const std::string& v, std::string& why) {
       // The path is stored only when the check passes; the comma then makes the whole expression
       // true.
       return CheckInputFile("module state from", v, why) && (o.moduleInit = v, true);
     },
     IfGiven<&Options::moduleInit>},
    {{"--module-fault", nullptr, "KIND",
      "with sim: noreply, reject, wrong, truncate or long replies", kSession},
     [](Options& o, const std::string& v, std::string& why) {
       o.moduleFault = v;
       if (OneOf(kFaults, v)) return true;
       why = "unknown module fault '" + v + "' (noreply, reject, wrong, truncate, long)";
       return false;
     },
     IfGiven<&Options::moduleFault>},
    {{"--disk", nullptr, "DIR", "drive C:, the folder of the program's files (default: {disk})",
      kSession},
     [](Options& o, const std::string& v, std::string& why) {
       // A name the system cannot look up (too long, a loop of links) is
       // refused like one that is not there.
       std::error_code ec;
       // The overload with an error code is used so that a path that cannot be examined gives a
       // message instead of an exception.
       const bool folder = std::filesystem::is_directory(v, ec);
       if (folder) return o.disk = v, true;
       // A missing path or a file in its place gets the plain "is not a folder"; other errors,
       // such as a name that is too long, are shown in the system's own words.
       const bool looked =
           !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
       why = "--disk: '" + v + "' " +
             (looked ? "is not a folder" : "cannot be used: " + ec.message());
       return false;
     },
     Always<&Options::disk>},
    {{"--printer", nullptr, "FILE",
      "where printed lines go, a file or a character device (default LPT1.PRN in the current "
      "directory)",
      kSession},
     [](Options& o, const std::string& v, std::string& why) {
       // Made when the first line is printed; what stands there must take
       // lines without waiting for a reader.
       struct stat st {};
       const bool there = ::stat(v.c_str(), &st) == 0;
       // errno is saved at once, since the calls that build the message could change it.
       const int error = there ? 0 : errno;
       // A path that does not exist is accepted, because the file is made later. An existing FIFO,
       // socket or folder is refused.
       if (there ? S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) : error == ENOENT)
         return o.printer = v, true;
       why = "--printer: '" + v + "' " +
             (there ? "is not a regular file or a character device"
                    : "cannot be used: " + std::string(std::strerror(error)));
       return false;
     },
     Always<&Options::printer>},
    {{"--library", nullptr, "FILE",
      "the sound library's file (default $XDG_DATA_HOME/timbrist/library.db; a headless run "
      "has none unless one is given)",
      kSession},
     Keep<&Options::library>,
     IfGiven<&Options::library>},
    {{"--scale", nullptr, "N", "window scale, 1 to 8 (default 2)", kFile},
     [](Options& o, const std::string& v, std::string& why) {
       int scale = 0;
       // from_chars skips no blanks and takes no plus sign, and end shows where it stopped. For
       // "2x" it reads 2 and stops at the x, so end is not the end of the value and the option is
       // refused. A number too large for an int comes back as an error in ec.
       auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), scale);
       if (ec != std::errc() || end != v.data() + v.size() || scale < 1 || scale > 8) {
         why = "--scale takes a whole number from 1 to 8, not '" + v + "'";
         return false;
       }
       return o.scale = scale, true;
     }},
    {{"--record", nullptr, "FILE",
      "write the window's session to FILE as a headless script (F12 adds a screenshot to it)",
      kFile},
     Keep<&Options::record>},
    {{"--no-notice", nullptr, nullptr, "start at the information screen, without the notice",
      kSession},
     Flag<&Options::noNotice>,
     IfSet<&Options::noNotice>},
    {{"--no-config", nullptr, nullptr, "leave the options file unread", kCommandLineOnly},
     Flag<&Options::noConfig>},
    {{"--headless", nullptr, nullptr, "no window: virtual time, input from a script", kFile},
     Flag<&Options::headless>},
    {{"--script", nullptr, "FILE", "headless: the input script", kFile},
     [](Options& o, const std::string& v, std::string& why) {
       return CheckInputFile("script", v, why) && (o.script = v, true);
     }},
    {{"--log", nullptr, "FILE", "headless: the event log (default: standard error)", kFile},
     Keep<&Options::log>},
    {{"--screens", nullptr, "DIR", "headless: where screenshots are written", kFile},
     Keep<&Options::screens>},
    {{"--version", nullptr, nullptr, "the program's version, and end", kCommandLineOnly},
     Flag<&Options::version>},
    {{"--help", "-h", nullptr, "this text", kCommandLineOnly}, Flag<&Options::help>},
};

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const OptionRow<Options>> PcOptionTable() {
  return kTable;
}

bool CheckClientName(const std::string& name, std::string& why) {
  // JACK takes client names of up to 63 bytes and parts port names at ':'.
  constexpr size_t kLongest = 48;
  if (name.empty()) return why = "the client name is empty", false;
  // The length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice.
  if (name.size() > kLongest)
    return why = "the client name is longer than " + std::to_string(kLongest) + " characters",
           false;
  // With a signed char the bytes of UTF-8 letters would be negative, fall below 0x20 and be
  // refused as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == ':')
      return why = "a client name holds no ':' and no control characters", false;
  return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    bool whole) {
  Options o;
  // No operands list is passed, so a loose word is an error like an unknown option. When an option
  // comes twice, the later value overwrites the earlier one.
  if (!ParseByTable(PcOptionTable(), args, o, error)) return std::nullopt;
  // The checks below need the complete set of options. A list that is only one part of it could
  // fail them merely because the matching option stands in another part.
  if (!whole) return o;
  // Each of these checks takes a non-empty string to mean that the option was given.
  const bool simOnly = !o.moduleState.empty() || !o.moduleInit.empty() || !o.moduleFault.empty();
  if (simOnly && o.module != "sim") {
    error = "--module-state, --module-init and --module-fault need --module sim";
    return std::nullopt;
  }
  // The setter lets only "sim" through, so any non-empty module here is the simulated one.
  if (!o.module.empty() && !o.midiOut.empty()) {
    error = "--module sim and --midi-out both name what is behind the card; give one";
    return std::nullopt;
  }
  if (!o.headless && (!o.script.empty() || !o.log.empty() || !o.screens.empty())) {
    error = "--script, --log and --screens need --headless";
    return std::nullopt;
  }
  if (o.headless && !o.record.empty()) {
    error = "--record records a session in the window; a headless run has its script already";
    return std::nullopt;
  }
  // This comes after the check on --module with --midi-out, so giving all three options reports
  // that conflict first.
  if (o.headless && (!o.midiOut.empty() || !o.midiIn.empty())) {
    error =
        "--headless runs in virtual time, which cannot wait for a real module: "
        "--midi-out and --midi-in need the window (or use --module sim)";
    return std::nullopt;
  }
  return o;
}

bool ReadOptionFile(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
  // Opened without waiting (a FIFO with no writer would hold the start for
  // ever), then taken only if it is a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so the file that was checked is the one that is
  // read even if the path changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why =
        S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "is not a regular file (a FIFO or a device)";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller's text is kept when the file cannot be opened or is of the wrong kind. After a
  // failed read or a file that is too large it holds what was read so far.
  text.clear();
  char block[65536];
  bool tooLarge = false;
  int error = 0;
  while (!tooLarge) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    // Zero is the end of the file. A negative result also ends the loop, with its cause kept in
    // error.
    if (n <= 0) break;
    // The size is tested before appending, so text does not grow past maxBytes. With a limit of
    // 100000, a first block of 65536 leaves room for 34464 more: that many are accepted, one more
    // is refused. It relies on counting the bytes read, not on the size the file reports.
    tooLarge = text.size() + static_cast<size_t>(n) > maxBytes;
    if (!tooLarge) text.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  if (tooLarge)
    why = "larger than " + std::to_string(maxBytes / 1024) + " KB";
  else if (error)
    why = std::strerror(error);
  return !tooLarge && !error;
}

bool CheckWritable(const std::string& path, std::string& why) {
  // This has to be asked before the open below, which makes the file when it is missing.
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  // Without waiting: a FIFO that nobody reads is no place to write to.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    // ENXIO is what a non-blocking open for writing gives on a FIFO without a reader; its standard
    // text would not tell the user that.
    why = errno == ENXIO ? "a FIFO that nothing reads" : std::strerror(errno);
    return false;
  }
  ::close(fd);
  // Only a file that this check made itself is removed again. One that was there keeps its
  // contents, because it was opened for appending and nothing was written.
  if (!existed) std::remove(path.c_str());
  return true;
}

std::string OptionsHelp(const std::string& diskDefault) {
  // The texts need a named variable: OptionsHelpText takes a span, which only points at them.
  const std::vector<OptionText> texts = TextsOf(PcOptionTable());
  return "Timbrist - an editor and librarian for the Roland MT-32\n"
         "\n"
         "usage: timbrist [options]\n"
         "\n"
         "The PC the program runs on (--name=value works as well as --name value):\n" +
         OptionsHelpText(texts, {{"disk", diskDefault}}) +
         "\n"
         "Default options are read from $XDG_CONFIG_HOME/timbrist/options\n"
         "(~/.config/timbrist/options), one a line as on the command line, e.g.\n"
         "  --midi-out MT-32\n"
         "with '#' comments and blank lines; the command line wins over the file.\n";
}

std::string OptionsManualList() {
  const std::vector<OptionText> texts = TextsOf(PcOptionTable());
  // The manual describes the default disk in words, where the help text shows the path the caller
  // passes in. The last argument adds "; on the command line only" to options without the
  // kInOptionsFile bit, such as --help.
  return OptionsRoff(texts,
                     {{"disk",
                       "your own disk, $XDG_DATA_HOME/timbrist/disk "
                       "(~/.local/share/timbrist/disk), made on the first run as a copy of the "
                       "disk installed with the program; the current directory for a program "
                       "run from its build folder"}},
                     true);
}

std::string VersionLine(const char* program) {
  return std::string(program) + " " + TIMBRIST_VERSION + "\n";
}

}  // namespace pc

// The options file and its place under the command line.
#include "platform/hosts/options_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>

#include "platform/machine.h"
#include "platform/options.h"
#include "platform/pc.h"

namespace pc {

namespace {

// An options file is a few lines; a larger one is not one.
constexpr size_t kMaxOptionsFileBytes = 64 * 1024;

std::string_view Trim(std::string_view text) {
  // '\r' counts as blank so that a file with CRLF line ends reads the same. '\n' is not needed:
  // ParseOptionsFile cuts the lines there.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Still a view into the caller's characters, which must outlive it.
  return text;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An unset HOME and an empty one look the same to the callers, which test for an empty string.
  return home ? home : "";
}

// Compares the part before '=', so --disk=x counts as --disk. A value that reads like one of the
// names counts too.
bool Has(const std::vector<std::string>& args, std::initializer_list<std::string_view> names) {
  return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
    return std::find(names.begin(), names.end(), SplitAtEquals(arg).name) != names.end();
  });
}

}  // namespace

std::string OptionsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is passed over and HOME decides; with neither, the path is
  // empty.
  if (config && config[0] == '/') return std::string(config) + "/timbrist/options";
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  return home + "/.config/timbrist/options";
}

// Gives one entry for each option line, the option and then its value if it takes one, in the
// file's order. The first bad line ends the reading with nullopt and a message that names the file
// and the line.
std::optional<std::vector<OptionLine>> ParseOptionsFile(const std::string& text,
                                                        const std::string& file,
                                                        std::string& error) {
  std::vector<OptionLine> options;
  size_t start = 0;
  // The number goes up for blank lines and remarks as well, so messages give the line an editor
  // shows.
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    // Moved on before the line is looked at, so that each `continue` below goes to the next line.
    start = end + 1;
    // '#' starts a remark at the front of a line; further on it is part of the value.
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const std::string& why) {
      error = file + ", line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    // Control characters (a binary file, a stray escape) would reach the
    // terminal in the message; the line is refused as it stands.
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7F; }))
      return fail("not a line of text");
    // The option, then its value: after '=' or as the rest of the line.
    const size_t gap = line.find_first_of(" \t");
    // Without a gap the whole line is the option. In "--midi-out MT-32" the gap is at 10, which
    // leaves "MT-32" as the value.
    SplitArg split = SplitAtEquals(std::string(line.substr(0, gap)));
    const std::string& option = split.name;
    std::string value(gap == std::string_view::npos ? "" : Trim(line.substr(gap)));
    // A value after '=' may hold blanks, and the cut at the gap split it: "--disk=/my disk" came
    // apart as "/my" and "disk" and is joined again here.
    if (split.inlineValue) {
      if (!value.empty()) split.value += " " + value;
      value = split.value;
    }
    if (option.front() != '-') {
      return fail("'" + option + "' is not an option (a line holds one, e.g. --midi-out MT-32)");
    }
    const std::span<const OptionRow<Options>> table = PcOptionTable();
    const int row = FindOption(TextsOf(table), option);
    if (row < 0) return fail("unknown option '" + option + "' (--help lists the options)");
    const OptionText& kind = table[static_cast<size_t>(row)].text;
    if (!(kind.where & kInOptionsFile))
      return fail(option + " belongs on the command line, not in the options file");
    if (!kind.value) {
      // inlineValue also catches an option with '=' and nothing after it.
      if (!value.empty() || split.inlineValue)
        return fail(option + " takes no value, not '" + value + "'");
      options.push_back({option});
      continue;
    }
    // No shell expands '~' in the file, so it is done here: with HOME=/home/user, "~/disk" becomes
    // "/home/user/disk". Without HOME the value stays as written.
    if (value.rfind("~/", 0) == 0 && !HomeFolder().empty()) value = HomeFolder() + value.substr(1);
    std::string why;
    // Each option is tried by itself, for the message alone, so that a bad value is reported with
    // its line. Whether the options go together is tested after the merge, in RunWithOptionsFile.
    if (!ParseOptions({option, value}, why, false)) return fail(why);
    options.push_back({option, value});
  }
  return options;
}

std::vector<std::string> MergeOptions(const std::vector<OptionLine>& fromFile,
                                      const std::vector<std::string>& commandLine) {
  // The kinds of option the command line gives (what starts with '-'; a value
  // that does too only keeps the file's option of that name out).
  std::set<std::string> given;
  for (const std::string& arg : commandLine)
    if (arg.rfind("-", 0) == 0) given.insert(SplitAtEquals(arg).name);
  // A file option gives way to the same option on the command line, and also to one that takes its
  // place: --headless there drops the file's --midi-out and --midi-in, and --midi-out there drops
  // the file's --module options.
  const auto replaced = [&](const std::string& option) {
    if (given.count(option)) return true;
    if (option == "--midi-out") return given.count("--module") > 0 || given.count("--headless") > 0;
    if (option == "--midi-in") return given.count("--headless") > 0;
    if (option == "--module" || option == "--module-state" || option == "--module-init" ||
        option == "--module-fault")
      return given.count("--midi-out") > 0;
    return false;
  };
  std::vector<std::string> merged;
  // The name and its value go in as separate arguments. front() is the name, so no line may be
  // empty; ParseOptionsFile puts the name first in each.
  for (const OptionLine& line : fromFile)
    if (!replaced(line.front())) merged.insert(merged.end(), line.begin(), line.end());
  merged.insert(merged.end(), commandLine.begin(), commandLine.end());
  return merged;
}

std::string ShippedDiskFolder() {
  std::error_code error;
  // Starts from the running program's own file, not the current directory: /usr/bin/timbrist gives
  // /usr/share/timbrist/disk. A program outside a "bin" folder, or without that disk beside it,
  // gets an empty string.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const std::filesystem::path disk =
      exe.parent_path().parent_path() / "share" / "timbrist" / "disk";
  if (exe.parent_path().filename() != "bin" || !std::filesystem::is_directory(disk, error))
    return "";
  return disk.string();
}

std::string DefaultLibraryFile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/timbrist/library.db";
  if (HomeFolder().empty()) return "";
  return HomeFolder() + "/.local/share/timbrist/library.db";
}

// Works out the path and makes nothing, so DiskDefault can use it for the help text.
std::string UserDiskPath() {
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return (fs::path(data) / "timbrist" / "disk").string();
  if (HomeFolder().empty()) return "";
  return (fs::path(HomeFolder()) / ".local" / "share" / "timbrist" / "disk").string();
}

std::string UserDiskFolder(const std::string& shipped, std::string& error) {
  namespace fs = std::filesystem;
  if (UserDiskPath().empty()) {
    error = "no home folder for your disk (HOME is not set); give one with --disk";
    return "";
  }
  const fs::path disk = UserDiskPath();
  std::error_code ec;
  // A disk that is already there is returned as it is; copying over it would undo what the user
  // has changed.
  if (fs::is_directory(disk, ec)) return disk.string();
  // Copied aside first, then renamed into place: a start that is stopped
  // half-way leaves no half disk behind.
  const fs::path fresh = disk.string() + ".new";
  // Clears what a stopped start left, so that old files do not mix into the new copy.
  fs::remove_all(fresh, ec);
  // The copy stands beside its final place, so the rename needs no second copy and the parent
  // folder must exist first. Each step runs only if the one before it left ec clear.
  fs::create_directories(disk.parent_path(), ec);
  if (!ec) fs::copy(shipped, fresh, fs::copy_options::recursive, ec);
  if (!ec) fs::rename(fresh, disk, ec);
  if (ec) {
    fs::remove_all(fresh, ec);
    error = "cannot make your disk " + disk.string() + " from " + shipped + ": " + ec.message();
    return "";
  }
  std::fprintf(stderr, "timbrist: your disk (drive C:) is %s\n", disk.c_str());
  return disk.string();
}

std::string DiskDefault(const std::string& shippedDisk) {
  // Follows the choice RunWithOptionsFile makes: without a shipped disk it adds no --disk.
  if (shippedDisk.empty()) return "the current directory";
  const std::string disk = UserDiskPath();
  if (disk.empty()) return "your own disk under $XDG_DATA_HOME, which needs HOME";
  return disk + ", made on the first run as a copy of " + shippedDisk;
}

// Returns 2 when the options, the options file or the user's disk stop the start, 0 after the help
// or the version, and otherwise what Run returns.
int RunWithOptionsFile(const std::vector<std::string>& args, const std::string& file,
                       const std::function<void()>& program, const std::string& shippedDisk,
                       const HostParts& parts) {
  // The command line alone first: a bad option ends the start before any
  // file is read or any folder made.
  std::string error;
  const std::optional<Options> alone = ParseOptions(args, error, false);
  if (!alone) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  if (alone->help) {
    std::fputs(OptionsHelp(DiskDefault(shippedDisk)).c_str(), stdout);
    return 0;
  }
  if (alone->version) {
    std::fputs(VersionLine("timbrist").c_str(), stdout);
    return 0;
  }
  std::vector<std::string> options = args;
  std::error_code missing;
  // A file that is not there is skipped. When the check itself fails, `missing` is set and the
  // read goes ahead, so that the trouble is reported instead of the options being silently left
  // out.
  if (!file.empty() && !alone->noConfig && (std::filesystem::exists(file, missing) || missing)) {
    std::string text, why;
    if (!ReadOptionFile(file, kMaxOptionsFileBytes, text, why)) {
      std::fprintf(stderr, "timbrist: cannot read the options file %s: %s\n", file.c_str(),
                   why.c_str());
      return 2;
    }
    const std::optional<std::vector<OptionLine>> fromFile = ParseOptionsFile(text, file, error);
    if (!fromFile) {
      std::fprintf(stderr, "timbrist: %s\n", error.c_str());
      return 2;
    }
    // From here on the merged list counts: the checks below and Run both work from it.
    options = MergeOptions(*fromFile, args);
    // The options checked together: when they do not go together, the message
    // says that some came from the file.
    if (!fromFile->empty() && !ParseOptions(options, error)) {
      std::fprintf(stderr, "timbrist: %s (with the options of %s)\n", error.c_str(), file.c_str());
      return 2;
    }
  }
  const std::optional<Options> whole = ParseOptions(options, error);
  if (!whole) {
    std::fprintf(stderr, "timbrist: %s\n", error.c_str());
    return 2;
  }
  // Looks in the merged options, so a --disk from the file also keeps the user's disk from being
  // made; so does listing the MIDI ports.
  if (!shippedDisk.empty() && !whole->listMidi && !Has(options, {"--disk"})) {
    const std::string disk = UserDiskFolder(shippedDisk, error);
    if (disk.empty()) {
      std::fprintf(stderr, "timbrist: %s\n", error.c_str());
      return 2;
    }
    // Run takes arguments, not parsed options, so the folder is handed on as a --disk option.
    options.insert(options.begin(), {"--disk", disk});
  }
  return Run(options, program, parts);
}

}  // namespace pc

// The PC's command line.
#include "platform/options.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pc {

namespace {

constexpr std::array kAdapters = {"vga",  "ega",  "ega64",  "egamono", "cga",
                                  "mcga", "herc", "att400", "pc3270"};
constexpr std::array kFaults = {"noreply", "reject", "wrong", "truncate", "long"};

template <size_t N>
bool OneOf(const std::array<const char*, N>& names, const std::string& value) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    bool whole) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--list-midi") {
      o.listMidi = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--midi-api") {
      if (!value(o.midiApi)) return std::nullopt;
      std::transform(o.midiApi.begin(), o.midiApi.end(), o.midiApi.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (o.midiApi != "alsa" && o.midiApi != "jack") {
        error = "unknown MIDI system '" + o.midiApi + "' for --midi-api (alsa or jack)";
        return std::nullopt;
      }
    } else if (arg == "--no-notice") {
      o.noNotice = true;
    } else if (arg == "--no-config") {
      o.noConfig = true;
    } else if (arg == "--adapter") {
      if (!value(o.adapter)) return std::nullopt;
      std::transform(o.adapter.begin(), o.adapter.end(), o.adapter.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!OneOf(kAdapters, o.adapter)) {
        error = "unknown adapter '" + o.adapter +
                "' (vga, ega, ega64, egamono, cga, mcga, herc, att400, pc3270)";
        return std::nullopt;
      }
    } else if (arg == "--midi-out") {
      if (!value(o.midiOut)) return std::nullopt;
    } else if (arg == "--midi-in") {
      if (!value(o.midiIn)) return std::nullopt;
    } else if (arg == "--module") {
      if (!value(o.module)) return std::nullopt;
      if (o.module != "sim") {
        error = "unknown module '" + o.module + "' (the one module is sim)";
        return std::nullopt;
      }
    } else if (arg == "--module-state") {
      if (!value(o.moduleState)) return std::nullopt;
    } else if (arg == "--module-init") {
      if (!value(o.moduleInit)) return std::nullopt;
    } else if (arg == "--module-fault") {
      if (!value(o.moduleFault)) return std::nullopt;
      if (!OneOf(kFaults, o.moduleFault)) {
        error =
            "unknown module fault '" + o.moduleFault + "' (noreply, reject, wrong, truncate, long)";
        return std::nullopt;
      }
    } else if (arg == "--disk") {
      if (!value(o.disk)) return std::nullopt;
      if (!std::filesystem::is_directory(o.disk)) {
        error = "--disk: '" + o.disk + "' is not a folder";
        return std::nullopt;
      }
    } else if (arg == "--printer") {
      if (!value(o.printer)) return std::nullopt;
    } else if (arg == "--library") {
      if (!value(o.library)) return std::nullopt;
    } else if (arg == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (arg == "--log") {
      if (!value(o.log)) return std::nullopt;
    } else if (arg == "--screens") {
      if (!value(o.screens)) return std::nullopt;
    } else if (arg == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (arg == "--scale") {
      std::string text;
      if (!value(text)) return std::nullopt;
      int scale = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
      if (ec != std::errc() || end != text.data() + text.size() || scale < 1 || scale > 8) {
        error = "--scale takes a whole number from 1 to 8, not '" + text + "'";
        return std::nullopt;
      }
      o.scale = scale;
    } else {
      error = "unknown option '" + arg + "' (--help lists the options)";
      return std::nullopt;
    }
  }
  if (!whole) return o;
  const bool simOnly = !o.moduleState.empty() || !o.moduleInit.empty() || !o.moduleFault.empty();
  if (simOnly && o.module != "sim") {
    error = "--module-state, --module-init and --module-fault need --module sim";
    return std::nullopt;
  }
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
  if (o.headless && (!o.midiOut.empty() || !o.midiIn.empty())) {
    error =
        "--headless runs in virtual time, which cannot wait for a real module: "
        "--midi-out and --midi-in need the window (or use --module sim)";
    return std::nullopt;
  }
  return o;
}

bool ReadOptionFile(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  text.clear();
  char block[65536];
  bool tooLarge = false;
  for (size_t n; !tooLarge && (n = std::fread(block, 1, sizeof block, file)) > 0;) {
    tooLarge = text.size() + n > maxBytes;
    if (!tooLarge) text.append(block, n);
  }
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (tooLarge)
    why = "larger than " + std::to_string(maxBytes / 1024) + " KB";
  else if (error)
    why = std::strerror(error);
  return !tooLarge && !error;
}

bool CheckWritable(const std::string& path, std::string& why) {
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  std::fclose(file);
  if (!existed) std::remove(path.c_str());
  return true;
}

std::string OptionsHelp() {
  return "Timbrist - an editor and librarian for the Roland MT-32\n"
         "\n"
         "usage: timbrist [options]\n"
         "\n"
         "The PC the program runs on:\n"
         "  --adapter NAME        display adapter: vga (default), ega, ega64, egamono, cga,\n"
         "                        mcga, herc; att400 and pc3270 have no driver linked in\n"
         "  --midi-out NAME       MIDI output port behind the MPU-401, by number or part of\n"
         "                        its name (none given: no card, the program runs in DEMO mode)\n"
         "  --midi-in NAME        MIDI input port, by number or part of its name\n"
         "  --list-midi           list the MIDI ports and end\n"
         "  --midi-api API        the MIDI system: alsa or jack (default: ALSA, or JACK\n"
         "                        where ALSA cannot be opened)\n"
         "  --verbose             the MIDI libraries' own messages on standard error\n"
         "  --module sim          a simulated MT-32 behind the card\n"
         "  --module-state FILE   with sim: write its memory to FILE at the end\n"
         "  --module-init FILE    with sim: load its memory from FILE at the start\n"
         "  --module-fault KIND   with sim: noreply, reject, wrong, truncate or long replies\n"
         "  --disk DIR            drive C:, the folder of the program's files (default: the\n"
         "                        current directory)\n"
         "  --printer FILE        where printed lines go (default LPT1.PRN)\n"
         "  --library FILE        the sound library (default\n"
         "                        $XDG_DATA_HOME/timbrist/library.db; headless: none)\n"
         "  --scale N             window scale, 1 to 8 (default 2)\n"
         "  --record FILE         write the window's session to FILE as a headless script\n"
         "                        (F12 adds a screenshot to it)\n"
         "  --no-notice           start at the information screen, without the notice\n"
         "  --no-config           leave the options file unread\n"
         "  --headless            no window: virtual time, input from a script\n"
         "  --script FILE         headless: the input script\n"
         "  --log FILE            headless: the event log (default: standard error)\n"
         "  --screens DIR         headless: where screenshots are written\n"
         "  --help                this text\n"
         "\n"
         "Default options are read from $XDG_CONFIG_HOME/timbrist/options\n"
         "(~/.config/timbrist/options), one a line as on the command line, e.g.\n"
         "  --midi-out MT-32\n"
         "with '#' comments and blank lines; the command line wins over the file.\n";
}

}  // namespace pc

// A program's command-line options as one table: each option's name, whether
// it takes a value, its check, its help line and where it may stand. The
// parser, the --help text, the options file and the manual page's list of
// options are all made from the table, so that an option is written once.
//
// Both `--name value` and `--name=value` give an option its value. Parsing
// has no side effect on the process: it fills a struct or returns a message.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// Where an option may stand, and what it means for a recorded session.
enum OptionWhere : unsigned {
  kCommandLineOnly = 0,
  kInOptionsFile = 1u << 0,  // the options file may hold it
  kShapesSession = 1u << 1,  // it shapes what the program sees: a replay must carry it
};

// What the help text and the manual page say of an option.
struct OptionText {
  const char* name;   // "--disk"
  const char* alias;  // another spelling ("-h"), or nullptr
  const char* value;  // the value's name ("DIR"); nullptr: the option takes none
  const char* help;   // one paragraph; "{NAME}" is filled in by the caller (a default)
  unsigned where;     // OptionWhere bits
};

template <class Target>
struct OptionRow {
  OptionText text;
  // Checks the value (empty for an option without one) and keeps it in
  // `into`; false with a message naming the option and the value.
  bool (*set)(Target& into, const std::string& value, std::string& why);
  // For an option that shapes a session: its value as `set` kept it ("" for
  // an option without a value), nothing when it was not given.
  std::optional<std::string> (*given)(const Target& from) = nullptr;
};

// What stands in for "{NAME}" in the help paragraphs.
using HelpFills = std::vector<std::pair<std::string, std::string>>;

// The help lines of the options, wrapped to 80 columns, the options at two
// spaces and their paragraphs at column 24.
std::string OptionsHelpText(std::span<const OptionText> options, const HelpFills& fills = {});
// The same options as a manual page's list (roff: .TP items); with
// `withOptionsFile`, those the options file may not hold say so.
std::string OptionsRoff(std::span<const OptionText> options, const HelpFills& fills = {},
                        bool withOptionsFile = false);

// An argument split at its '=': "--disk=x" gives "--disk" and "x" (`inline`
// true); anything else stands whole.
struct SplitArg {
  std::string name;
  std::string value;
  bool inlineValue = false;
};
SplitArg SplitAtEquals(const std::string& arg);

// The row whose name (or alias) is `name`, or -1.
int FindOption(std::span<const OptionText> options, std::string_view name);

// Every option's text, in the table's order.
template <class Target>
std::vector<OptionText> TextsOf(std::span<const OptionRow<Target>> table) {
  std::vector<OptionText> texts;
  for (const OptionRow<Target>& row : table) texts.push_back(row.text);
  return texts;
}

// Takes the arguments one by one into `into`. An argument that does not
// start with '-' (or is "-" alone) goes to `operands` when the caller takes
// any, else it is an error; so is an option not in the table, a value
// missing or empty, or given to an option that takes none. Returns false with
// `error` set at the first such argument.
template <class Target>
bool ParseByTable(std::span<const OptionRow<Target>> table, const std::vector<std::string>& args,
                  Target& into, std::string& error, std::vector<std::string>* operands = nullptr) {
  const std::vector<OptionText> texts = TextsOf(table);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (operands && (arg.empty() || arg[0] != '-' || arg == "-")) {
      operands->push_back(arg);
      continue;
    }
    SplitArg split = SplitAtEquals(arg);
    const int found = FindOption(texts, split.name);
    if (found < 0) {
      error = "unknown option '" + arg + "' (--help lists the options)";
      return false;
    }
    const OptionRow<Target>& row = table[static_cast<size_t>(found)];
    if (!row.text.value && split.inlineValue) {
      error = "option " + split.name + " takes no value, not '" + split.value + "'";
      return false;
    }
    if (row.text.value && !split.inlineValue) {
      if (i + 1 < args.size()) split.value = args[++i];
    }
    if (row.text.value && split.value.empty()) {
      error = "option " + split.name + " needs a value";
      return false;
    }
    if (!row.set(into, split.value, error)) return false;
  }
  return true;
}

// The hidden argument with which a program prints its manual page's list of
// options (the build makes the page with it; --help does not show it).
inline constexpr std::string_view kOptionsRoffArg = "--print-options-roff";

}  // namespace pc

// The options table's help text, manual page list and argument splitting.
#include "platform/option_table.h"

namespace pc {

namespace {

constexpr size_t kHelpColumn = 24;  // where the paragraphs start
constexpr size_t kHelpWidth = 80;   // a terminal's width

std::string Filled(std::string text, const HelpFills& fills) {
  for (const auto& [key, with] : fills) {
    const std::string mark = "{" + key + "}";
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + with.size()))
      text.replace(at, mark.size(), with);
  }
  return text;
}

// The option as it is written: its name, its alias and the value's name.
std::string Heading(const OptionText& o) {
  std::string heading = o.name;
  if (o.value) heading += std::string(" ") + o.value;
  if (o.alias) heading += std::string(", ") + o.alias;
  return heading;
}

// `text` in lines of at most `width` columns, broken between words.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines(1);
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(word);
    } else {
      if (!line.empty()) line += ' ';
      line += word;
    }
  }
  return lines;
}

// Text for roff: backslashes escaped, the hyphens of an option's name (a
// word that starts with '-') written as minus signs so that it can be typed
// as shown, a leading dot or quote kept from being read as a request.
std::string RoffText(const std::string& text) {
  std::string out;
  bool optionWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(') optionWord = c == '-';
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && optionWord)
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string OptionsHelpText(std::span<const OptionText> options, const HelpFills& fills) {
  std::string help;
  for (const OptionText& o : options) {
    std::string line = "  " + Heading(o);
    const std::vector<std::string> lines = Wrapped(Filled(o.help, fills), kHelpWidth - kHelpColumn);
    if (line.size() + 2 > kHelpColumn) {
      help += line + "\n";
      line.clear();
    }
    for (const std::string& part : lines) {
      line.resize(kHelpColumn, ' ');
      help += line + part + "\n";
      line.clear();
    }
  }
  return help;
}

std::string OptionsRoff(std::span<const OptionText> options, const HelpFills& fills,
                        bool withOptionsFile) {
  std::string roff;
  for (const OptionText& o : options) {
    roff += ".TP\n";
    std::string heading = "\\fB" + RoffText(o.name) + "\\fR";
    if (o.value) heading += " \\fI" + RoffText(o.value) + "\\fR";
    if (o.alias) heading += ", \\fB" + RoffText(o.alias) + "\\fR";
    roff += heading + "\n";
    std::string paragraph = Filled(o.help, fills);
    if (withOptionsFile && !(o.where & kInOptionsFile)) paragraph += "; on the command line only";
    roff += RoffText(paragraph) + "\n";
  }
  return roff;
}

SplitArg SplitAtEquals(const std::string& arg) {
  SplitArg split;
  const size_t equals = arg.find('=');
  if (arg.rfind("--", 0) != 0 || equals == std::string::npos) {
    split.name = arg;
    return split;
  }
  split.name = arg.substr(0, equals);
  split.value = arg.substr(equals + 1);
  split.inlineValue = true;
  return split;
}

int FindOption(std::span<const OptionText> options, std::string_view name) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (name == options[i].name || (options[i].alias && name == options[i].alias))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace pc

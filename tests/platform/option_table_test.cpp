// The PC's table of options: each kind of option in both of its forms, the
// checks, and the help text, the manual's list and the options file made
// from the same rows.
#include "platform/option_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hosts/options_file.h"
#include "platform/options.h"
#include "tests/platform/pc_harness.h"

namespace {

using pc::Options;

// Checks the option parser, the options file reader, and the generated help and manual text
// against one table of options. Some tests hand literal argument lists to ParseOptions and compare
// the field or message that comes out; others walk PcOptionTable row by row, so a new row is
// covered without a new test. Parsing looks at the disk, so tests that name files first enter a
// ScratchDir and make what they need there under relative names. Joined puts brackets round every
// argument, so that a failure shows an empty one or one with blanks.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + ("[" + a + "]");
  return text;
}

TEST(OptionTable, EachKindOfOptionInBothForms) {
  pctest::ScratchDir dir;
  // The --disk rows need a folder that exists. The blank in its name shows that a value is taken
  // whole and not split into words.
  std::filesystem::create_directory("my disk");
  using Field = std::function<std::string(const Options&)>;
  // Every Field turns one member into text, so that a single table of cases can hold flags,
  // strings and numbers.
  const Field flag = [](const Options& o) { return std::string(o.noNotice ? "set" : "unset"); };
  const Field out = [](const Options& o) { return o.midiOut; };
  const Field adapter = [](const Options& o) { return o.adapter; };
  const Field scale = [](const Options& o) { return std::to_string(o.scale); };
  const Field disk = [](const Options& o) { return o.disk; };
  const Field client = [](const Options& o) { return o.clientName; };
  const Field version = [](const Options& o) { return std::string(o.version ? "set" : "unset"); };
  struct Case {
    std::vector<std::string> args;
    Field field;
    std::string want;
  };
  // The empty list must parse as well. It shows the flag unset by default, so the "set" of the
  // next row can only come from the option.
  const Case cases[] = {
      {{}, flag, "unset"},
      {{"--no-notice"}, flag, "set"},
      {{"--midi-out", "MT-32"}, out, "MT-32"},
      {{"--midi-out=MT-32"}, out, "MT-32"},
      {{"--midi-out=a=b"}, out, "a=b"},        // the value is what follows the first '='
      {{"--midi-out", "--a"}, out, "--a"},     // the next argument, whatever it starts with
      {{"--adapter", "EGA"}, adapter, "ega"},  // a value checked and kept in its own case
      {{"--adapter=Herc"}, adapter, "herc"},
      {{"--scale", "3"}, scale, "3"},
      {{"--scale=8"}, scale, "8"},
      {{"--scale", "1", "--scale=4"}, scale, "4"},  // the last one counts
      {{"--disk", "my disk"}, disk, "my disk"},
      {{"--disk=my disk"}, disk, "my disk"},
      {{"--client-name", "Studio A"}, client, "Studio A"},
      {{"--client-name=Timbrist-2"}, client, "Timbrist-2"},
      {{"--version"}, version, "set"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Options> o = pc::ParseOptions(c.args, error);
    // ParseOptions gives an empty optional on failure. The ASSERT leaves the test there, before
    // the next line dereferences it.
    ASSERT_TRUE(o) << Joined(c.args) << ": " << error;
    EXPECT_EQ(c.field(*o), c.want) << Joined(c.args);
  }
}

TEST(OptionTable, BadOptionsAndValuesAreRefusedWithAMessage) {
  pctest::ScratchDir dir;
  // A link to itself can never be resolved, so the system reports an error other than "not there".
  // The test wants that reason passed on, not the plain "is not a folder".
  std::filesystem::create_symlink("loop", "loop");
  // A fifo exists but is neither a regular file nor a character device, so --printer must look at
  // the kind of file and not just at its presence.
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frobnicate=1"}, "unknown option '--frobnicate=1'"},
      {{"-x"}, "unknown option '-x'"},
      {{"disk"}, "unknown option 'disk'"},
      {{"--no-notice=yes"}, "option --no-notice takes no value, not 'yes'"},
      {{"--version="}, "option --version takes no value, not ''"},
      {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--scale=9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {{"--scale", "2x"}, "--scale takes a whole number from 1 to 8, not '2x'"},
      {{"--midi-out", ""}, "option --midi-out needs a value"},
      {{"--midi-out="}, "option --midi-out needs a value"},
      {{"--midi-out"}, "option --midi-out needs a value"},
      {{"--disk", "nowhere"}, "--disk: 'nowhere' is not a folder"},
      {{"--disk", std::string(300, 'd')}, "cannot be used: File name too long"},
      {{"--disk", "loop/x"}, "cannot be used: Too many levels of symbolic links"},
      {{"--disk=loop"}, "cannot be used: Too many levels of symbolic links"},
      {{"--printer", "fifo"}, "--printer: 'fifo' is not a regular file or a character device"},
      {{"--printer", "."}, "--printer: '.' is not a regular file or a character device"},
      {{"--printer", "loop"}, "--printer: 'loop' cannot be used: Too many levels"},
      {{"--client-name", "a:b"}, "--client-name: a client name holds no ':'"},
      {{"--client-name", std::string(49, 'c')}, "--client-name: the client name is longer"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so that a message left by an earlier one cannot satisfy the
    // search below.
    std::string error;
    EXPECT_FALSE(pc::ParseOptions(c.args, error)) << Joined(c.args);
    // The wanted text is only searched for within the message. The rows for system errors can thus
    // give just the tail and leave out the long path before it.
    EXPECT_NE(error.find(c.message), std::string::npos) << Joined(c.args) << ": " << error;
  }
  // A character device is a printer; a file that is not there yet is one too.
  std::string error;
  EXPECT_TRUE(pc::ParseOptions({"--printer", "/dev/null"}, error)) << error;
  EXPECT_TRUE(pc::ParseOptions({"--printer", "new.prn"}, error)) << error;
  EXPECT_FALSE(std::filesystem::exists("new.prn")) << "the check makes no file";
}

// One sample value for each option that takes one: a new option of the
// table needs its line here, so that the file's test covers it.
const std::map<std::string, std::string> kSampleValues = {
    {"--adapter", "ega"},      {"--midi-out", "MT-32"},    {"--midi-in", "Keys"},
    {"--midi-api", "jack"},    {"--client-name", "Desk"},  {"--module", "sim"},
    {"--module-state", "m.t"}, {"--module-init", "i.t"},   {"--module-fault", "long"},
    {"--disk", "."},           {"--printer", "lp.prn"},    {"--scale", "3"},
    {"--record", "take.txt"},  {"--script", "script.txt"}, {"--log", "log.txt"},
    {"--screens", "."},        {"--library", "sounds.db"},
};

TEST(OptionTable, TheOptionsFileTakesWhatTheTableAllowsIt) {
  pctest::ScratchDir dir;
  // Each row is tried in both spellings: "--scale 3" and "--scale=3" must both come back as the
  // pair "--scale", "3". An option without a value gives the same line twice.
  for (const pc::OptionRow<Options>& row : pc::PcOptionTable()) {
    const std::string name = row.text.name;
    std::string value;
    if (row.text.value) {
      // A missing sample is reported by name here; without this check at() would throw on it.
      ASSERT_TRUE(kSampleValues.count(name)) << name << " has no sample value in this test";
      value = kSampleValues.at(name);
    }
    for (const std::string& line :
         {name + (value.empty() ? "" : " " + value), name + (value.empty() ? "" : "=" + value)}) {
      std::string error;
      const auto lines = pc::ParseOptionsFile(line + "\n", "options", error);
      // The row's bits in `where` decide which outcome is right, so the reader is held to the
      // table and not to a second list kept here.
      if (row.text.where & pc::kInOptionsFile) {
        ASSERT_TRUE(lines) << line << ": " << error;
        const std::vector<std::string> want =
            value.empty() ? std::vector<std::string>{name} : std::vector<std::string>{name, value};
        EXPECT_EQ(lines->at(0), want) << line;
      } else {
        EXPECT_FALSE(lines) << line;
        EXPECT_NE(error.find(name + " belongs on the command line"), std::string::npos) << error;
      }
    }
  }
}

// The help's text with its line breaks and indents as single blanks.
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    // A blank is dropped only when the output already ends in one: "a\n    b" becomes "a b". A
    // leading run still leaves one blank.
    if (!(blank && !out.empty() && out.back() == ' ')) out += blank ? ' ' : c;
  }
  return out;
}

TEST(OptionTable, HelpAndTheManualListEveryOptionOfTheTable) {
  // The default folder is passed in, so the text looked for further down does not depend on the
  // machine's user.
  const std::string help = pc::OptionsHelp("/home/me/.local/share/timbrist/disk");
  const std::string roff = pc::OptionsManualList();
  for (const pc::OptionRow<Options>& row : pc::PcOptionTable()) {
    // Value and alias may be null and are then left out, since a std::string must not be built
    // from a null pointer.
    const std::string heading = std::string(row.text.name) +
                                (row.text.value ? std::string(" ") + row.text.value : "") +
                                (row.text.alias ? std::string(", ") + row.text.alias : "");
    // The line break and indent tie the heading to the start of a line, so a mention inside a
    // description does not count.
    EXPECT_NE(help.find("\n  " + heading + " "), std::string::npos) << heading << "\n" << help;
    std::string roffName;
    // In roff a bare '-' may be set as a hyphen, while "\-" is a real minus: --midi-out becomes
    // \-\-midi\-out.
    for (char c : std::string(row.text.name)) roffName += c == '-' ? "\\-" : std::string(1, c);
    // The closing \fR ends the name, so --module is not found merely because --module-state is
    // listed.
    EXPECT_NE(roff.find(".TP\n\\fB" + roffName + "\\fR"), std::string::npos) << roffName;
  }
  // The help is wrapped, so the default may be split over two lines; it is searched for in the
  // unwrapped text.
  EXPECT_NE(Unwrapped(help).find("(default: /home/me/.local/share/timbrist/disk)"),
            std::string::npos)
      << help;
  EXPECT_NE(roff.find("$XDG_DATA_HOME/timbrist/disk"), std::string::npos) << roff;
  // The build's own argument is no option: neither listed nor taken.
  EXPECT_EQ(help.find(std::string(pc::kOptionsRoffArg)), std::string::npos);
  std::string error;
  EXPECT_FALSE(pc::ParseOptions({std::string(pc::kOptionsRoffArg)}, error));
  // Every line of the help fits a terminal of 80 columns.
  for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

}  // namespace

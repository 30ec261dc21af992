// The options file: its lines, the command line over it, its errors, and
// --no-config.
#include "platform/hosts/options_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/options.h"
#include "tests/platform/pc_harness.h"

namespace {

using pc::Options;

// An environment variable set (or unset, with nullptr) for a test's life.
class Env {
 public:
  // The old value is copied before the variable changes, since the text that getenv points to may
  // not outlast setenv. When there was no value, old_ stays empty, which is different from holding
  // an empty text.
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
  }
  // A variable that was not set before is unset again rather than left as an empty text. Two
  // objects may hold the same variable at once, as in the test of the installed disk: the later
  // one is destroyed first and puts back the earlier one's value, and the earlier one then puts
  // back the original.
  ~Env() { old_ ? (void)::setenv(name_, old_->c_str(), 1) : (void)::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The options of a file's text under a command line, as the PC would take them;
// nothing (with the message) when they are refused.
std::optional<Options> Take(const std::string& text, const std::vector<std::string>& commandLine,
                            std::string& error) {
  // The file's text is parsed by itself first, so a bad line is refused whatever the command line
  // says. MergeOptions then makes one list of both, and ParseOptions reads that list and can still
  // refuse it.
  const auto lines = pc::ParseOptionsFile(text, "options", error);
  if (!lines) return std::nullopt;
  return pc::ParseOptions(pc::MergeOptions(*lines, commandLine), error);
}

// What a test reads of the options: a field as text.
using Field = std::function<std::string(const Options&)>;
// Turning each field into text lets one table hold options of different types beside a single kind
// of wanted value.
const Field kAdapter = [](const Options& o) { return o.adapter; };
const Field kMidiOut = [](const Options& o) { return o.midiOut; };
const Field kMidiIn = [](const Options& o) { return o.midiIn; };
const Field kScale = [](const Options& o) { return std::to_string(o.scale); };
const Field kDisk = [](const Options& o) { return o.disk; };
// The three are joined with bars so that a case also sees what should be empty: `sim||` is a
// module without a fault or a state file.
const Field kModule = [](const Options& o) {
  return o.module + "|" + o.moduleFault + "|" + o.moduleState;
};
const Field kNoNotice = [](const Options& o) { return std::string(o.noNotice ? "yes" : "no"); };
const Field kPrinter = [](const Options& o) { return o.printer; };
const Field kHeadless = [](const Options& o) { return std::string(o.headless ? "yes" : "no"); };
const Field kLibrary = [](const Options& o) { return o.library; };

TEST(OptionsFile, EachKindOfOptionOnALineOfItsOwn) {
  pctest::ScratchDir dir;
  std::filesystem::create_directory("mt32");
  // With HOME at the scratch folder, `~/mt32` becomes a path the test can work out. The folder
  // made above has to exist there, because --disk refuses anything that is not a folder.
  const Env home("HOME", dir.path().c_str());
  struct Case {
    std::string text;
    Field field;
    std::string want;
  };
  // Blanks and tabs around a value are dropped while the blank inside `MT-32 Synth` stays. A
  // leading `~` is replaced by the home folder, but a relative path such as `mt32` is kept as
  // written. The empty file at the end shows the scale used when nobody names one.
  const Case cases[] = {
      {"--adapter EGA\n", kAdapter, "ega"},
      {"--midi-out MT-32 Synth\n", kMidiOut, "MT-32 Synth"},  // the value is the rest of the line
      {"  --midi-in \t UM-ONE   \n", kMidiIn, "UM-ONE"},
      {"--scale 3", kScale, "3"},  // the last line without its end
      {"--disk ~/mt32\n", kDisk, (dir.path() / "mt32").string()},
      {"--disk mt32\n", kDisk, "mt32"},
      {"--printer ~/report.prn\n", kPrinter, (dir.path() / "report.prn").string()},
      {"--library ~/sounds.db\n", kLibrary, (dir.path() / "sounds.db").string()},
      {"--module sim\n--module-fault reject\n--module-state state.txt\n", kModule,
       "sim|reject|state.txt"},
      {"--no-notice\n", kNoNotice, "yes"},
      {"--headless\n", kHeadless, "yes"},
      {"# the module on the desk\n\n   \n\t# indented\n--scale 4\r\n", kScale, "4"},
      {"--scale 3\n--scale 5\n", kScale, "5"},  // the file's later line wins
      {"", kScale, "2"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Options> o = Take(c.text, {}, error);
    // The optional is read on the next line, so a refused case has to end the test here.
    ASSERT_TRUE(o) << c.text << ": " << error;
    EXPECT_EQ(c.field(*o), c.want) << c.text;
  }
}

TEST(OptionsFile, TheCommandLineWins) {
  struct Case {
    std::string text;
    std::vector<std::string> commandLine;
    Field field;
    std::string want;
  };
  // When the file's --module gives way to a port, its fault and state file go with it, leaving
  // `||`; were they kept, the merged list would be refused, as both need --module sim. A --midi-in
  // of the file stays beside a --midi-out of the command line, because the two do not compete.
  const Case cases[] = {
      {"--scale 3\n", {"--scale", "5"}, kScale, "5"},
      {"--adapter cga\n--scale 3\n",
       {"--adapter", "herc"},
       kScale,
       "3"},  // the rest of the file stays
      {"--adapter cga\n--scale 3\n", {"--adapter", "herc"}, kAdapter, "herc"},
      {"--midi-out MT-32\n", {"--midi-out", "UM-ONE"}, kMidiOut, "UM-ONE"},
      // What is behind the card: the command line's choice, not both.
      {"--midi-out MT-32\n", {"--module", "sim"}, kMidiOut, ""},
      {"--midi-out MT-32\n", {"--module", "sim"}, kModule, "sim||"},
      {"--module sim\n--module-fault noreply\n--module-state s.txt\n",
       {"--midi-out", "MT-32"},
       kModule,
       "||"},
      {"--module sim\n--module-fault noreply\n", {"--midi-out", "MT-32"}, kMidiOut, "MT-32"},
      // Headless runs take no real ports from the file.
      {"--midi-out MT-32\n--midi-in UM-ONE\n", {"--headless"}, kMidiOut, ""},
      {"--midi-out MT-32\n--midi-in UM-ONE\n", {"--headless"}, kMidiIn, ""},
      {"--midi-in UM-ONE\n", {"--midi-out", "MT-32"}, kMidiIn, "UM-ONE"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Options> o = Take(c.text, c.commandLine, error);
    ASSERT_TRUE(o) << c.text << " under " << testing::PrintToString(c.commandLine) << ": " << error;
    EXPECT_EQ(c.field(*o), c.want) << c.text << " under " << testing::PrintToString(c.commandLine);
  }
}

TEST(OptionsFile, ABadLineEndsTheStartWith2NamingTheFileAndLine) {
  pctest::ScratchDir dir;
  const std::string file = (dir.path() / "options").string();
  struct Case {
    std::string text;
    std::string message;  // after "timbrist: FILE" when it starts with a comma
    // The last case replaces this default, because a headless run drops the file's --midi-out and
    // there would be no clash with --module sim left to report.
    std::vector<std::string> commandLine = {"--headless"};
  };
  // The text with the zero byte is given its length, 10 bytes for the first line and 11 for the
  // second, because a plain literal would end at the zero and leave `--sc`. That line and the one
  // with an escape character are refused as text, before their option is looked at.
  const Case cases[] = {
      {"--scale 3\n--frobnicate\n", ", line 2: unknown option '--frobnicate'"},
      {"# scale\n\n--scale nine\n",
       ", line 3: --scale takes a whole number from 1 to 8, not 'nine'"},
      {"midi-out MT-32\n", ", line 1: 'midi-out' is not an option"},
      {"--midi-out\n", ", line 1: option --midi-out needs a value"},
      {"--midi-out   \n", ", line 1: option --midi-out needs a value"},
      {"--adapter tandy\n", ", line 1: unknown adapter 'tandy'"},
      {"--disk /no/such/folder\n", ", line 1: --disk: '/no/such/folder' is not a folder"},
      {"--no-notice please\n", ", line 1: --no-notice takes no value, not 'please'"},
      {"--list-midi\n", ", line 1: --list-midi belongs on the command line"},
      {"--no-config\n", ", line 1: --no-config belongs on the command line"},
      {"--help\n", ", line 1: --help belongs on the command line"},
      {"-h\n", ", line 1: -h belongs on the command line"},
      {"-x 3\n", ", line 1: unknown option '-x'"},
      {"--scale 2\r\n--module-fault\t\n", ", line 2: option --module-fault needs a value"},
      {"--scale 2\n--midi-out MT\x1b[2J\n", ", line 2: not a line of text"},
      {std::string("--scale 2\n--sc\0ale 3\n", 21), ", line 2: not a line of text"},
      // Lines that are good alone and not together: the message says where
      // they came from.
      {"--module-fault reject\n",
       "--module-state, --module-init and --module-fault need --module sim (with the options of " +
           file + ")"},
      {"--module sim\n--midi-out MT-32\n",
       "give one (with the options of " + file + ")",
       {"--script", "s.txt"}},
  };
  for (const Case& c : cases) {
    dir.Write("options", c.text);
    bool ran = false;
    testing::internal::CaptureStderr();
    const int code = pc::RunWithOptionsFile(c.commandLine, file, [&] { ran = true; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << c.text;
    EXPECT_FALSE(ran) << c.text;
    const std::string want =
        c.message.rfind(",", 0) == 0 ? "timbrist: " + file + c.message : c.message;
    EXPECT_NE(err.find(want), std::string::npos) << c.text << "\n" << err;
  }

  // A file that cannot be read is named, with why.
  struct Unreadable {
    std::string path;
    std::string why;
  };
  std::filesystem::create_directory("folder");
  // Neither path may pass for a missing file, which counts as having no options and lets the
  // program run, as the next test shows.
  const Unreadable unreadable[] = {
      {(dir.path() / "folder").string(), "Is a directory"},
      {"/dev/zero", "is not a regular file"},
  };
  for (const Unreadable& u : unreadable) {
    bool ran = false;
    testing::internal::CaptureStderr();
    const int code = pc::RunWithOptionsFile({"--headless"}, u.path, [&] { ran = true; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << u.path;
    EXPECT_FALSE(ran) << u.path;
    EXPECT_NE(err.find("cannot read the options file " + u.path + ": " + u.why), std::string::npos)
        << err;
  }
}

TEST(OptionsFile, NoConfigAndHelpLeaveTheFileUnreadAndAMissingFileIsNone) {
  pctest::ScratchDir dir;
  const std::string file = (dir.path() / "options").string();
  // The line is a bad one on purpose: reading it would end the run with 2, so a code of 0 shows
  // that the file was left alone.
  dir.Write("options", "--frobnicate\n");
  dir.Write("script.txt", "wait 10\n");
  struct Case {
    std::vector<std::string> args;
    std::string file;
    bool runs;
  };
  // The position of --no-config does not matter, so it has to be found before the file is read. An
  // empty path is what OptionsFilePath gives when it knows no folder, and it counts as no file.
  const Case cases[] = {
      {{"--no-config", "--headless", "--script", "script.txt"}, file, true},
      {{"--headless", "--script", "script.txt", "--no-config"}, file, true},
      {{"--headless", "--script", "script.txt"}, (dir.path() / "missing").string(), true},
      {{"--headless", "--script", "script.txt"}, "", true},
      {{"--help"}, file, false},
  };
  for (const Case& c : cases) {
    bool ran = false;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = pc::RunWithOptionsFile(c.args, c.file, [&] { ran = true; });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << testing::PrintToString(c.args) << " " << c.file << "\n" << err;
    EXPECT_EQ(ran, c.runs) << testing::PrintToString(c.args);
    if (!c.runs) {
      EXPECT_NE(out.find("--no-config"), std::string::npos) << "the help names the option";
    }
  }
}

TEST(OptionsFile, ItsPlaceIsTheUsersConfigurationFolder) {
  struct Case {
    const char* configHome;
    const char* home;
    std::string want;
  };
  // XDG_CONFIG_HOME is used when it holds an absolute path, even without a HOME. Unset, empty or
  // relative, it gives way to `.config` in the home folder; with neither variable the path is
  // empty.
  const Case cases[] = {
      {"/cfg", "/home/ann", "/cfg/timbrist/options"},
      {nullptr, "/home/ann", "/home/ann/.config/timbrist/options"},
      {"", "/home/ann", "/home/ann/.config/timbrist/options"},
      {"relative/cfg", "/home/ann",
       "/home/ann/.config/timbrist/options"},  // only absolute paths count
      {"/cfg", nullptr, "/cfg/timbrist/options"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both variables are put back at the end of each pass, so a case starts from the test's own
    // surroundings and not from the values of the case before.
    const Env config("XDG_CONFIG_HOME", c.configHome);
    const Env home("HOME", c.home);
    EXPECT_EQ(pc::OptionsFilePath(), c.want)
        << (c.configHome ? c.configHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace

namespace {

// The sound library's file: named, the user's own, or for a headless run
// without --library none at all.
TEST(LibraryOption, TheFileTheProgramUses) {
  pctest::ScratchDir dir;
  dir.Write("script.txt", "wait 10\n");
  struct Case {
    std::vector<std::string> args;
    const char* dataHome;
    std::string file;
  };
  // HOME may be unset, and a std::string cannot be made from a null pointer. The value is needed
  // for the last check, where the path falls back to the home folder.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  // Both cases have a data folder set, so the empty name in the first comes from the run being
  // headless and not from having no place for the file.
  const Case cases[] = {
      {{"--headless", "--script", "script.txt"}, "/data", ""},
      {{"--headless", "--script", "script.txt", "--library", "my.db"}, "/data", "my.db"},
  };
  for (const Case& c : cases) {
    const Env data("XDG_DATA_HOME", c.dataHome);
    // The question mark is neither of the wanted answers; starting with an empty text would let
    // the first case pass even if the program never ran.
    std::string file = "?";
    EXPECT_EQ(pc::Run(c.args, [&] { file = pc::LibraryFile(); }), 0);
    EXPECT_EQ(file, c.file) << testing::PrintToString(c.args);
  }
  {
    const Env data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(pc::DefaultLibraryFile(), "/data/timbrist/library.db");
  }
  const Env relative("XDG_DATA_HOME", "data");  // not absolute: as if not set
  EXPECT_EQ(pc::DefaultLibraryFile(), home + "/.local/share/timbrist/library.db");
}

// An installed program's drive C: is the user's own disk, made once from the
// shipped one and kept from then on; --disk still names another.
TEST(InstalledDisk, TheUsersDiskIsACopyOfTheShippedOneMadeOnce) {
  pctest::ScratchDir dir;
  // This folder is not made here, so the first run has to make it together with the disk inside
  // it.
  const Env data("XDG_DATA_HOME", (dir.path() / "data").c_str());
  std::filesystem::create_directories("shipped");
  std::filesystem::create_directories("other");
  dir.Write("shipped/INITBANK.BNK", "bank");
  dir.Write("script.txt", "wait 10\n");
  const std::string shipped = (dir.path() / "shipped").string();
  const std::string mine = (dir.path() / "data" / "timbrist" / "disk").string();
  struct Case {
    std::vector<std::string> args;
    std::string disk;      // drive C: of the run
    bool told;             // the user is told where the disk is
    std::string initBank;  // the user's INITBANK.BNK afterwards
  };
  // The cases share one data folder and depend on their order: the first makes the copy and tells
  // where it is, the second finds it and does neither, and the third uses another disk and leaves
  // the user's as it was.
  const Case cases[] = {
      {{}, mine, true, "bank"},
      {{}, mine, false, "mine"},  // the user's own bank (written below) is kept
      {{"--disk", "other"}, "other", false, "mine"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--script", "script.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string disk;
    testing::internal::CaptureStderr();
    // The empty path stands for no options file, so the disk can come only from the arguments or
    // from the shipped folder passed last.
    const int code = pc::RunWithOptionsFile(
        args, "", [&] { disk = pc::TheMachine().options.disk; }, shipped);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << testing::PrintToString(c.args) << err;
    EXPECT_EQ(disk, c.disk) << testing::PrintToString(c.args);
    EXPECT_EQ(err.find("your disk (drive C:) is " + mine) != std::string::npos, c.told) << err;
    EXPECT_EQ(dir.Read("data/timbrist/disk/INITBANK.BNK"), c.initBank);
    // This marks the disk as the user's own: were it copied again, the next case would find `bank`
    // instead of `mine`.
    dir.Write("data/timbrist/disk/INITBANK.BNK", "mine");
  }
  // Nothing named `disk.new` may be left beside the finished disk.
  EXPECT_FALSE(std::filesystem::exists(mine + ".new"));
  // A disk that cannot be made ends the start with 2 and says why.
  const Env nowhere("XDG_DATA_HOME", (dir.path() / "shipped" / "INITBANK.BNK").c_str());
  bool ran = false;
  testing::internal::CaptureStderr();
  const int code = pc::RunWithOptionsFile(
      {"--headless"}, "", [&] { ran = true; }, shipped);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("cannot make your disk"), std::string::npos) << err;
}

}  // namespace

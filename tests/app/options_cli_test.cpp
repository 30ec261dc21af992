// The three programs' command lines as a user meets them: --version, the
// exit code of a bad option and that it leaves nothing behind, the disk's
// default that --help gives for an installed program, and input files that
// are FIFOs, links that loop and names too long for the system, on the
// command line and in the options file. Every special file is planted in the
// test's own scratch folder; every run is bounded, so that a program that
// would wait on a FIFO fails instead of holding the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/app/session_harness.h"
#include "tests/platform/child_wait.h"
#include "timbrist_version.h"

namespace {

namespace fs = std::filesystem;

// Text with its line breaks and indents as single blanks.
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!(blank && !out.empty() && out.back() == ' ')) out += blank ? ' ' : c;
  }
  return out;
}

struct Ran {
  int code = -1;
  std::string out, err;
};

// `program` with `args` in the folder `cwd`, with these variables set (an
// empty value unsets one), standard input from /dev/null; killed after 20 s.
Ran RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
               const std::map<std::string, std::string>& env = {}) {
  const fs::path out = cwd / ".out.txt", err = cwd / ".err.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::freopen("/dev/null", "r", stdin);
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    for (const auto& [name, value] : env)
      value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const int status = childwait::WaitOrKill(pid, 20'000);
  Ran ran;
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.out = session::ReadAll(out);
  ran.err = session::ReadAll(err);
  fs::remove(out);
  fs::remove(err);
  return ran;
}

fs::path Built(const std::string& program) {
  return fs::path(TIMBRIST_BINARY_DIR) / program;
}

TEST(ProgramOptions, EachProgramTellsItsVersionFromTheProject) {
  session::Session s;
  for (const char* program : {"timbrist", "mt32sim", "timbrist-syx"}) {
    for (const char* form : {"--version", "--help"}) {
      const Ran ran = RunProgram(Built(program), {form}, s.File(""));
      SCOPED_TRACE(std::string(program) + " " + form);
      EXPECT_EQ(ran.code, 0) << ran.err;
      EXPECT_EQ(ran.err, "");
      if (std::string(form) == "--version")
        EXPECT_EQ(ran.out, std::string(program) + " " + TIMBRIST_VERSION + "\n");
      else
        EXPECT_NE(ran.out.find("--version"), std::string::npos) << ran.out;
    }
    // A bad option: exit code 2 and a message, for every program.
    const Ran bad = RunProgram(Built(program), {"--frobnicate=1"}, s.File(""));
    EXPECT_EQ(bad.code, 2) << program;
    EXPECT_NE(bad.err.find("unknown option '--frobnicate=1'"), std::string::npos) << bad.err;
  }
}

// An installed timbrist (PREFIX/bin/timbrist beside PREFIX/share/timbrist/disk)
// makes the user's own disk on its first start, but not for a start that ends
// at a bad option, --version or --help; --help names the disk it would make.
class InstalledProgram : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(s.File("prefix/bin"));
    fs::create_directories(s.File("prefix/share/timbrist/disk"));
    fs::copy_file(Built("timbrist"), program());
    fs::copy_file(fs::path(TIMBRIST_SOURCE_DIR) / "disk" / "INITBANK.BNK",
                  s.File("prefix/share/timbrist/disk/INITBANK.BNK"));
    fs::create_directory(s.File("work"));
    fs::create_directory_symlink("loop", s.File("work/loop"));
    ASSERT_EQ(::mkfifo(s.File("work/fifo").c_str(), 0644), 0);
  }
  fs::path program() const { return s.File("prefix/bin/timbrist"); }
  fs::path userDisk() const { return s.File("data/timbrist/disk"); }
  Ran Run(const std::vector<std::string>& args) const {
    return RunProgram(program(), args, s.File("work"),
                      {{"HOME", s.File("").string()},
                       {"XDG_DATA_HOME", s.File("data").string()},
                       {"XDG_CONFIG_HOME", s.File("config").string()},
                       {"SDL_VIDEODRIVER", "dummy"}});
  }
  session::Session s;
};

TEST_F(InstalledProgram, ABadOptionEndsWith2AndMakesNothing) {
  const std::string longName(300, 'n');
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;  // on standard error, or on standard output for code 0
  };
  const Case cases[] = {
      {{"--version"}, 0, std::string("timbrist ") + TIMBRIST_VERSION},
      {{"--help"}, 0, "(default: " + userDisk().string()},
      {{"-h"},
       0,
       "made on the first run as a copy of " + s.File("prefix/share/timbrist/disk").string()},
      {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {{"--scale", "9"}, 2, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--scale=9"}, 2, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--midi-out", ""}, 2, "option --midi-out needs a value"},
      {{"--midi-out="}, 2, "option --midi-out needs a value"},
      {{"--headless=yes"}, 2, "option --headless takes no value"},
      {{"--disk", longName}, 2, "cannot be used: File name too long"},
      {{"--disk=loop"}, 2, "cannot be used: Too many levels of symbolic links"},
      {{"--printer", "fifo"}, 2, "--printer: 'fifo' is not a regular file or a character device"},
      {{"--headless", "--script", "fifo"}, 2, "cannot read the script fifo: is not a regular file"},
      {{"--headless", "--module", "sim", "--module-init", "fifo"},
       2,
       "cannot read the module state from fifo: is not a regular file"},
      {{"--headless", "--no-notice", "--version"}, 0, "timbrist " TIMBRIST_VERSION},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += " [" + a.substr(0, 40) + "]";
    SCOPED_TRACE(args);
    const Ran ran = Run(c.args);
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_NE(Unwrapped(c.code == 0 ? ran.out : ran.err).find(c.says), std::string::npos)
        << ran.out << ran.err;
    EXPECT_FALSE(fs::exists(s.File("data"))) << "nothing made for a start that ends at once";
  }
  // A good start makes the user's disk (and the script's end is the end).
  std::ofstream(s.File("work/script.txt")) << "wait 10\n";
  const Ran ran = Run({"--headless", "--script", "script.txt", "--log", "log.txt"});
  EXPECT_TRUE(fs::exists(userDisk() / "INITBANK.BNK")) << ran.err;
}

// The same refusals from the options file: its line is named, nothing is
// made; an options file that is a FIFO is refused, not waited on.
TEST_F(InstalledProgram, TheOptionsFileRefusesWhatTheCommandLineDoes) {
  const fs::path file = s.File("config/timbrist/options");
  fs::create_directories(file.parent_path());
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"--disk " + std::string(300, 'n') + "\n", ", line 1: --disk: '"},
      {"# a loop\n--disk " + s.File("work/loop").string() + "\n",
       ", line 2: --disk: '" + s.File("work/loop").string() + "' cannot be used: Too many levels"},
      {"--printer=" + s.File("work/fifo").string() + "\n", "is not a regular file or a character"},
      {"--scale 9\n", ", line 1: --scale takes a whole number from 1 to 8, not '9'"},
      {"--version\n", ", line 1: --version belongs on the command line"},
  };
  for (const Case& c : cases) {
    fs::remove(file);
    std::ofstream(file) << c.text;
    SCOPED_TRACE(c.text.substr(0, 60));
    const Ran ran = Run({"--headless"});
    EXPECT_EQ(ran.code, 2) << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(s.File("data")));
  }
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  const Ran ran = Run({"--headless"});
  EXPECT_EQ(ran.code, 2) << ran.err;
  EXPECT_NE(
      ran.err.find("cannot read the options file " + file.string() + ": is not a regular file"),
      std::string::npos)
      << ran.err;
}

// Run from its build folder, the program's disk is the current directory,
// and --help says so.
TEST(ProgramOptions, FromTheBuildFolderTheDiskIsTheCurrentDirectory) {
  session::Session s;
  const Ran ran = RunProgram(Built("timbrist"), {"--help"}, s.File(""));
  EXPECT_EQ(ran.code, 0);
  EXPECT_NE(Unwrapped(ran.out).find("(default: the current directory)"), std::string::npos)
      << ran.out;
}

// The manual pages' lists of options, as each program prints them for the
// build, read by groff without a warning.
TEST(ProgramOptions, TheManualListsReadWithoutWarnings) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "no groff";
  session::Session s;
  for (const char* program : {"timbrist", "mt32sim", "timbrist-syx"}) {
    const Ran ran = RunProgram(Built(program), {"--print-options-roff"}, s.File(""));
    ASSERT_EQ(ran.code, 0) << program;
    ASSERT_NE(ran.out.find(".TP\n\\fB\\-\\-version\\fR\n"), std::string::npos) << ran.out;
    std::ofstream(s.File("page.1")) << ".TH TEST 1\n.SH OPTIONS\n" << ran.out;
    const std::string command = "LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 " +
                                s.File("page.1").string() + " 2>" + s.File("groff.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << program;
    EXPECT_EQ(session::ReadAll(s.File("groff.txt")), "") << program;
  }
}

}  // namespace

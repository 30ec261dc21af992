// A quiet start: with no MIDI system to be had, the programs print their own
// one line about it and nothing of the MIDI libraries' own complaints, which
// --verbose shows, marked with the library.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/session_harness.h"

namespace {

struct Ran {
  int code = -1;
  std::string out, err;
};

// The program run with no JACK server to be found under the server name it
// is given.
Ran RunQuietly(const session::Session& s, const std::string& program, const std::string& args) {
  const std::string server = "timbrist-none-" + std::to_string(::getpid());
  const std::string command = "JACK_DEFAULT_SERVER=" + server + " " +
                              std::string(TIMBRIST_BINARY_DIR) + "/" + program + " " + args + " >" +
                              s.File("out.txt").string() + " 2>" + s.File("err.txt").string() +
                              " </dev/null";
  const int status = std::system(command.c_str());
  Ran ran;
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = session::ReadAll(s.File("out.txt"));
  ran.err = session::ReadAll(s.File("err.txt"));
  return ran;
}

TEST(QuietStart, WithoutAMidiSystemOnlyTheProgramsOwnLine) {
  struct Case {
    const char* program;
    std::string args;
    int code;
    std::string out, err;
  };
  std::vector<Case> cases = {
      {"timbrist", "--midi-api jack --list-midi", 1, "",
       "timbrist: no MIDI system (no JACK server is running)\n"},
      {"timbrist", "--midi-api jack --midi-out MT-32", 2, "",
       "timbrist: --midi-out 'MT-32': no JACK server is running\n"},
      {"timbrist", "--midi-api jack --midi-out MT-32 --midi-in Keys", 2, "",
       "timbrist: --midi-out 'MT-32' and --midi-in 'Keys': no JACK server is running\n"},
      {"mt32sim", "--midi-api jack", 1, "", "mt32sim: no MIDI system: no JACK server is running\n"},
      {"mt32sim", "--midi-api pipewire", 2, "",
       "mt32sim: unknown MIDI system 'pipewire' for --midi-api (alsa or jack)\n"},
  };
  // Where no ALSA sequencer can be opened either, the default (ALSA, then JACK) too.
  if (!std::filesystem::exists("/dev/snd/seq")) {
    cases.push_back(
        {"timbrist", "--list-midi", 1, "",
         "timbrist: no MIDI system (ALSA cannot be opened and no JACK server is running)\n"});
    cases.push_back(
        {"mt32sim", "", 1, "",
         "mt32sim: no MIDI system: ALSA cannot be opened and no JACK server is running\n"});
  }
  session::Session s;
  for (const Case& c : cases) {
    const Ran ran = RunQuietly(s, c.program, c.args);
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
  }
}

TEST(QuietStart, VerboseShowsTheLibrariesLinesMarked) {
  session::Session s;
  for (const char* program : {"timbrist", "mt32sim"}) {
    const Ran ran = RunQuietly(s, program,
                               std::string("--midi-api jack --verbose") +
                                   (std::string(program) == "timbrist" ? " --list-midi" : ""));
    SCOPED_TRACE(program);
    EXPECT_NE(ran.err.find(std::string(program) + ": JACK: "), std::string::npos) << ran.err;
    // Every line of standard error is the program's own or marked with its library.
    std::istringstream lines(ran.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind(std::string(program) + ": ", 0), 0u) << line;
  }
}

}  // namespace

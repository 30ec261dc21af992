// The reset of every subsystem: ResetAllSubsystems must name each state
// global of the program's folders and install each hook, or a run starts
// with what the last one left behind. Read from the sources, so that a new
// subsystem's state or hook cannot be forgotten.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editing/undo.h"
#include "frame/startup.h"
#include "midi/midi_hooks.h"
#include "model/memory_image.h"
#include "shared/editing_state.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's folders: every layer of scripts/layers.txt but the PC's own
// (platform/, made afresh with each run's Machine).
std::vector<std::string> ProgramFolders() {
  std::vector<std::string> folders;
  std::istringstream lines(ReadFile(fs::path(TIMBRIST_SOURCE_DIR) / "scripts" / "layers.txt"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') {
      const std::string folder = line.substr(0, line.find_first_of(" \t"));  // then what it holds
      if (folder != "platform") folders.push_back(folder);
    }
  return folders;
}

// The body of the function `name` in `text`: from its opening brace to the
// brace that closes it.
std::string FunctionBody(const std::string& text, const std::string& name) {
  const size_t at = text.find(name + "() {");
  if (at == std::string::npos) return {};
  size_t i = text.find('{', at);
  const size_t start = i;
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) break;
  }
  return text.substr(start, i - start);
}

struct Declared {
  std::string header, type, name;
  std::vector<std::string> hookMembers;  // the function pointers of a Hooks struct
};

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The words (identifiers) of a piece of text, in order.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (IsWordChar(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Every "extern Type name;" line of the program's headers whose type ends in
// `suffix` ("State", "Hooks"), with the function pointers of its struct.
std::vector<Declared> DeclaredGlobals(const std::string& suffix) {
  std::vector<Declared> found;
  const std::vector<std::string> folders = ProgramFolders();
  EXPECT_GE(folders.size(), 10u) << "scripts/layers.txt not read";
  for (const std::string& folder : folders) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TIMBRIST_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".h") continue;
      const std::string text = ReadFile(entry.path());
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("extern ", 0) != 0 || line.empty() || line.back() != ';') continue;
        const std::vector<std::string> words = Words(line);
        if (words.size() != 3) continue;
        const std::string& type = words[1];
        if (type.size() <= suffix.size() ||
            type.compare(type.size() - suffix.size(), suffix.size(), suffix) != 0)
          continue;
        Declared d{entry.path().filename().string(), type, words[2], {}};
        // The struct's function pointers: "(*member)(".
        const size_t open = text.find("struct " + d.type + " {");
        const size_t close = text.find("\n};", open);
        if (open != std::string::npos && close != std::string::npos) {
          const std::string body = text.substr(open, close - open);
          for (size_t at = body.find("(*"); at != std::string::npos; at = body.find("(*", at + 2)) {
            size_t end = at + 2;
            while (end < body.size() && IsWordChar(body[end])) ++end;
            if (end < body.size() && body[end] == ')')
              d.hookMembers.push_back(body.substr(at + 2, end - at - 2));
          }
        }
        found.push_back(d);
      }
    }
  }
  return found;
}

TEST(Subsystems, EveryStateIsMadeFreshAndEveryHookInstalled) {
  const std::string startup = ReadFile(fs::path(TIMBRIST_SOURCE_DIR) / "frame" / "startup.cpp");
  const std::string reset = FunctionBody(startup, "void ResetAllSubsystems");
  const std::string install = FunctionBody(startup, "void InstallHooks");
  ASSERT_FALSE(reset.empty()) << "ResetAllSubsystems not found in frame/startup.cpp";
  ASSERT_FALSE(install.empty()) << "InstallHooks not found in frame/startup.cpp";
  EXPECT_NE(reset.find("InstallHooks();"), std::string::npos) << "the reset installs the hooks";

  const size_t list = reset.find("MakeFresh(");
  ASSERT_NE(list, std::string::npos);
  const std::string fresh = reset.substr(list, reset.find(';', list) - list);
  std::set<std::string> named;
  for (const std::string& w : Words(fresh)) named.insert(w);

  const std::vector<Declared> states = DeclaredGlobals("State");
  ASSERT_GE(states.size(), 2u) << "no state declarations found under " << TIMBRIST_SOURCE_DIR;
  for (const Declared& s : states)
    EXPECT_TRUE(named.count(s.name)) << s.type << " " << s.name << " (" << s.header
                                     << ") is not made fresh by ResetAllSubsystems";

  const std::vector<Declared> hooks = DeclaredGlobals("Hooks");
  ASSERT_FALSE(hooks.empty());
  for (const Declared& h : hooks) {
    EXPECT_FALSE(h.hookMembers.empty()) << h.type << " in " << h.header << ": no hook found";
    for (const std::string& member : h.hookMembers)
      EXPECT_NE(install.find(h.name + "." + member + " = "), std::string::npos)
          << h.name << "." << member << " (" << h.header << ") is not installed by InstallHooks";
  }
}

TEST(Subsystems, TheResetLeavesNothingOfTheLastRun) {
  // What one run leaves behind, in a state of each of the lower layers.
  modelState.CurrentPart = 7;
  editingState.CurrentField = 12;
  editingState.ExitRequest = true;
  midiHooks.ShowMessage = MidiHooks{}.ShowMessage;  // as before the first start-up
  undoState.LastStep.Count = 2;                     // as an UndoStep of a two-byte change leaves it
  ResetAllSubsystems();
  EXPECT_EQ(LastUndone().Count, 0) << "the last change taken back is forgotten";
  EXPECT_EQ(modelState.CurrentPart, MemoryImageState{}.CurrentPart);
  EXPECT_EQ(editingState.CurrentField, 0);
  EXPECT_FALSE(editingState.ExitRequest);
  EXPECT_NE(midiHooks.ShowMessage, MidiHooks{}.ShowMessage) << "the hooks are installed again";
}

}  // namespace

// timbrist-syx library: its command line, search, bank, info and remove.
#include "syx/library_cli.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "files/file_layouts.h"
#include "platform/pc.h"
#include "syx/library_cli_parts.h"
#include "syx/syx_cli.h"
#include "syx/tool_image.h"

namespace fs = std::filesystem;

namespace {

// The most rows Bank asks for, which keeps its slot numbers within 1 to 64. LibraryHelp writes the
// same number out in words of its own, so the two change together.
constexpr int64_t kBankSlots = 64;
// Rows read from the library at a time while a search is printed.
constexpr int64_t kRowsAtOnce = 256;

const char* const kUsage =
    "usage: timbrist-syx library [--library FILE] add PATH...\n"
    "       timbrist-syx library [--library FILE] search [--json] [TEXT]\n"
    "       timbrist-syx library [--library FILE] bank OUT.BNK [TEXT]\n"
    "       timbrist-syx library [--library FILE] info\n"
    "       timbrist-syx library [--library FILE] remove PATH...\n";

// Gives back the exit code, so that a command can end with `return Fail(...)`.
int Fail(std::ostream& err, const std::string& text) {
  err << "timbrist-syx: " << text << "\n";
  return kSyxNothingUsable;
}

// For a command line that cannot be carried out: the reason, then every form of the command, with
// the same exit code as Fail.
int Usage(std::ostream& err, const std::string& text) {
  return Fail(err, text + "\n" + kUsage + "(timbrist-syx --help tells more)");
}

// The name as a terminal line shows it: a character outside 32..126 as '?'.
std::string Printable(const std::string& name) {
  // Each byte is replaced by one '?', so the name keeps its length and the columns of the search
  // stay in line; a two-byte UTF-8 character shows as two.
  std::string text = name;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return text;
}

// Only the spaces at the end go: "Piano 1   " becomes "Piano 1", and a name of nothing but spaces
// becomes empty.
std::string TrimmedName(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? "" : name.substr(0, end + 1);
}

// The length of the UTF-8 sequence at text[i], or 0 when none begins there.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  // The lead byte tells the length: C3 begins two bytes, E2 three, F0 four. 80 to BF only continue
  // a character, C0 and C1 could only begin overlong forms, and F5 and above lie past Unicode's
  // end.
  const size_t n = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // A sequence cut off by the end of the text counts as none, which also keeps the loop below
  // inside the text.
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// A JSON string: quotes, backslashes and control characters escaped. A path
// is the file system's bytes: UTF-8 passes as it is, a byte that begins no
// UTF-8 character becomes U+FFFD, so the output stays JSON.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      const size_t n = Utf8Length(text, i);
      json += n ? text.substr(i, n) : "\\ufffd";
      i += n ? n - 1 : 0;
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", u);
      json += hex;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string JoinedText(const std::vector<std::string>& words) {
  std::string text;
  // Joined by single spaces, so that `slap bass` typed without quotes searches for "slap bass". No
  // words give an empty text.
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Prints the matches a batch at a time, so that a large library is never held in memory as a
// whole. Finding nothing is no error: the exit code is the same.
int Search(Library& library, const std::vector<std::string>& args, std::ostream& out,
           std::ostream& err) {
  bool json = false;
  std::vector<std::string> words;
  for (const std::string& a : args) {
    // Taken wherever it stands among the words, so "--json" itself cannot be a word of the search.
    if (a == "--json") {
      json = true;
    } else {
      words.push_back(a);
    }
  }
  std::string error;
  int64_t matches = 0;
  // Comes before Rows, which reads from what this search found; `matches` sets where the loop
  // below ends.
  if (!library.Search(JoinedText(words), matches, error)) return Fail(err, error);
  if (json) out << "[";
  std::vector<LibraryRow> rows;
  // With 600 matches the batches begin at 0, 256 and 512, and the last has 88 rows.
  for (int64_t first = 0; first < matches; first += kRowsAtOnce) {
    if (!library.Rows(first, kRowsAtOnce, rows, error)) return Fail(err, error);
    for (size_t i = 0; i < rows.size(); ++i) {
      const LibraryRow& r = rows[i];
      if (json) {
        // The row's number in the whole search, not in its batch, decides on the comma: only row 0
        // goes without. With i alone the comma would be lacking before row 256.
        out << (first + static_cast<int64_t>(i) ? ",\n " : "\n ")
            << "{\"name\": " << JsonString(TrimmedName(r.name)) << ", \"id\": " << JsonString(r.id)
            << ", \"places\": " << r.places << ", \"first\": " << JsonString(r.First()) << "}";
      } else {
        // Room for the longest 64-bit number, 20 characters with its sign, and the closing zero;
        // the width of 5 is only a minimum.
        char places[24];
        std::snprintf(places, sizeof places, "%5lld", static_cast<long long>(r.places));
        out << Printable(r.name) << "  " << r.id << "  " << places << "  " << r.First() << "\n";
      }
    }
  }
  // Without matches the bracket closes at once, giving [] on one line, still a valid array.
  if (json) out << (matches ? "\n]\n" : "]\n");
  out.flush();
  return kSyxAllUsed;
}

// Writes the first timbres of a search into a bank file. The name, the search and the rows are all
// checked before the bank is built, so a search that finds nothing leaves an existing file as it
// was.
int Bank(Library& library, const std::vector<std::string>& args, std::ostream& out,
         std::ostream& err) {
  if (args.empty()) return Usage(err, "bank needs the bank file to write");
  const std::string file = args[0];
  std::string ext = fs::path(file).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The case of the extension does not matter, as it was lower-cased above. Any other extension is
  // refused, which keeps a search text given in the file's place from becoming a file name.
  if (ext != ".bnk") return Usage(err, "bank writes a .BNK file");
  std::string error;
  int64_t matches = 0;
  const std::string text = JoinedText({args.begin() + 1, args.end()});
  std::vector<LibraryRow> rows;
  // `matches` counts all that were found, while `rows` holds at most 64 of them: with 90 matches
  // the last line says "64 timbres of 90 found".
  if (!library.Search(text, matches, error) || !library.Rows(0, kBankSlots, rows, error))
    return Fail(err, error);
  if (rows.empty()) return Fail(err, "no timbre holds '" + text + "'; " + file + " not written");
  // Slots in the search's order, each as the module delivers it; the rest
  // empty, as the program's empty slot.
  StartToolImage();
  // Rows count from 0 and slots from 1, so the first row goes to slot 1 and a 64th to slot 64.
  for (size_t s = 0; s < rows.size(); ++s)
    FillSlotAsModuleSends(static_cast<uint8_t>(s + 1), rows[s].bytes.data());
  if (!WriteWhole(file, BankFileBytes(StoreBank(2)), error)) return Fail(err, file + ": " + error);
  out << "timbrist-syx: " << file << ": " << rows.size() << " timbre"
      << (rows.size() == 1 ? "" : "s") << " of " << matches << " found" << std::endl;
  return kSyxAllUsed;
}

int Info(Library& library, std::ostream& out, std::ostream& err) {
  std::string error;
  LibraryCounts counts;
  if (!library.Counts(counts, error)) return Fail(err, error);
  out << "file: " << library.Path() << "\n"
      << "version: " << kLibraryVersion << "\n"
      << "timbres: " << counts.timbres << "\n"
      << "files: " << counts.files << "\n"
      << "places: " << counts.places << "\n";
  // The check comes after the counts, so that a library that fails it still shows them. The flush
  // puts them out before the error, which goes to another stream.
  if (!library.Check(error)) {
    out.flush();
    return Fail(err, error);
  }
  out << "check: ok" << std::endl;
  return kSyxAllUsed;
}

// Takes the paths one by one. One the library does not hold is told and passed over, and changes
// the exit code; an error of the library ends the run at once, with the paths after it untried.
int Remove(Library& library, const std::vector<std::string>& paths, std::ostream& out,
           std::ostream& err) {
  if (paths.empty()) return Usage(err, "remove needs the files or folders to take out");
  int code = kSyxAllUsed;
  for (const std::string& arg : paths) {
    // The path as add kept it; a file gone from the disk by its name alone.
    std::error_code ec;
    // The library keeps canonical paths, so a relative name or one through a link must be resolved
    // in the same way to match. The weak form resolves as much of the path as exists and keeps the
    // rest by name.
    fs::path path = fs::weakly_canonical(fs::absolute(arg, ec), ec);
    // When the path cannot be resolved, it is made absolute and its "." and ".." are taken out by
    // the text alone, with no link followed.
    if (ec) path = fs::absolute(arg).lexically_normal();
    std::string error;
    int64_t files = 0, timbres = 0;
    if (!library.RemoveFiles(path.string(), files, timbres, error)) return Fail(err, error);
    if (files == 0) {
      err << arg << ": not in the library\n";
      code = kSyxSomethingSkipped;
      continue;
    }
    out << path.string() << ": " << files << " file" << (files == 1 ? "" : "s") << " out, "
        << timbres << " timbre" << (timbres == 1 ? "" : "s") << " gone" << std::endl;
  }
  return code;
}

}  // namespace

// The commands and their arguments stand here, in kUsage and in LibraryMain's checks; a change to
// one of them needs the others changed too.
const char* LibraryHelp() {
  return "library  the sound library: every distinct timbre of your files, kept once with\n"
         "        every place it was found, in an SQLite file (--library FILE, default\n"
         "        $XDG_DATA_HOME/timbrist/library.db, ~/.local/share/timbrist/library.db)\n"
         "        add PATH...     files and folders (walked; links not followed out of\n"
         "                        them): .BNK .MTS .syx .mid .midi .rmi. A file already\n"
         "                        there as it is adds nothing; a changed one is read\n"
         "                        again. A line for each file that gave timbres or had a\n"
         "                        problem, then the total. Exit code 1 when a file was\n"
         "                        skipped.\n"
         "        search [TEXT]   the timbres whose name or file name holds TEXT (case\n"
         "                        ignored): name, id, places, the first place; --json\n"
         "                        an array of {name, id, places, first}\n"
         "        bank OUT.BNK [TEXT]  the first 64 found, as a bank\n"
         "        info            the file, its version and counts, SQLite's check\n"
         "        remove PATH...  files (or folders) out; timbres found only there go\n";
}

// The whole command line is checked before the library is opened, so a mistyped command never
// touches the file. args[0] is not looked at; `--library FILE` may stand before or after the
// command, and what remains is the command and its own arguments.
int LibraryMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                bool terminal) {
  std::string file;
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--library") {
      rest.push_back(args[i]);
      continue;
    }
    // An empty `file` means that none was given yet. That holds because the next line refuses an
    // empty name.
    if (!file.empty()) return Usage(err, "--library is given twice");
    if (i + 1 >= args.size() || args[i + 1].empty()) return Usage(err, "--library needs a file");
    file = args[++i];
  }
  if (rest.empty()) return Usage(err, "library needs a command: add, search, bank, info, remove");
  const std::string command = rest[0];
  rest.erase(rest.begin());
  const bool writes = command == "add" || command == "remove";
  // Every command must be named here: the last return of this function runs Info for whatever is
  // left, which after this check is only "info".
  if (!writes && command != "search" && command != "bank" && command != "info")
    return Usage(err, "unknown library command '" + command + "'");
  if (command == "add" && rest.empty()) return Usage(err, "add needs files or folders");
  if (command == "info" && !rest.empty()) return Usage(err, "info takes nothing more");
  if (file.empty()) file = pc::DefaultLibraryFile();
  if (file.empty())
    return Fail(err, "no home folder for the library (HOME is not set); give --library");
  std::error_code ec;
  Library library;
  std::string error;
  // Only add and remove open the library for writing; the other commands just browse it.
  const Library::Mode mode = writes ? Library::Mode::kWrite : Library::Mode::kBrowse;
  if (!library.Open(file, mode, error)) {
    // The file is looked for only after opening has failed, to choose the message: a command that
    // only reads, with no file there, gets the hint to add first. With `ec` the look itself does
    // not throw.
    if (!writes && !fs::exists(file, ec))
      return Fail(err, "no library at " + file + " yet: fill it with timbrist-syx library add");
    return Fail(err, error);
  }
  if (command == "add") return LibraryAdd(library, rest, out, err, terminal);
  if (command == "remove") return Remove(library, rest, out, err);
  if (command == "search") return Search(library, rest, out, err);
  if (command == "bank") return Bank(library, rest, out, err);
  return Info(library, out, err);
}

// The sound library in a build without SQLite (the web page: Debian's
// emscripten brings no SQLite to compile in). Opening a library fails with
// the reason, so the library page and timbrist-syx say why there is none and
// what to use instead; nothing else of the program changes. The desktop
// build compiles the library on SQLite (library.cpp and the files beside it)
// instead of this file.
#include "library/library.h"

struct Library::Statements {};

namespace {

constexpr const char* kNoSqlite =
    "this Timbrist has no SQLite: the sound library is kept by the desktop program";

}  // namespace

Library::Library() = default;
Library::~Library() = default;
Library::Library(Library&& other) noexcept = default;
Library& Library::operator=(Library&& other) noexcept = default;

bool Library::Open(const std::string& path, Mode, std::string& error) {
  path_ = path;
  return Fail(error, kNoSqlite);
}

void Library::Close() {}

bool Library::Fail(std::string& error, const std::string& what) const {
  error = path_.empty() ? what : path_ + ": " + what;
  return false;
}

bool Library::Check(std::string& error) {
  return Fail(error, kNoSqlite);
}

bool Library::SameFacts(const FileFacts&, bool& same, int64_t& timbres, std::string& error) {
  same = false;
  timbres = 0;
  return Fail(error, kNoSqlite);
}

bool Library::KnownFiles(std::unordered_map<std::string, KnownFile>& files, std::string& error) {
  files.clear();
  return Fail(error, kNoSqlite);
}

bool Library::AddFile(const FileFacts&, std::span<const uint8_t>, const std::vector<TimbreAt>&,
                      AddResult& result, std::string& error) {
  result = AddResult{};
  return Fail(error, kNoSqlite);
}

bool Library::AddFile(const FileToAdd&, AddResult& result, std::string& error) {
  result = AddResult{};
  return Fail(error, kNoSqlite);
}

bool Library::BeginBatch(std::string& error) {
  return Fail(error, kNoSqlite);
}

bool Library::EndBatch(std::string& error) {
  return Fail(error, kNoSqlite);
}

bool Library::RemoveFiles(const std::string&, int64_t& files, int64_t& timbres,
                          std::string& error) {
  files = timbres = 0;
  return Fail(error, kNoSqlite);
}

bool Library::Counts(LibraryCounts& counts, std::string& error) {
  counts = LibraryCounts{};
  return Fail(error, kNoSqlite);
}

bool Library::Search(std::string_view, int64_t& matches, std::string& error) {
  matches = 0;
  return Fail(error, kNoSqlite);
}

bool Library::Rows(int64_t, int64_t, std::vector<LibraryRow>& rows, std::string& error) {
  rows.clear();
  return Fail(error, kNoSqlite);
}

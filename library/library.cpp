// Opening a library file: the checks that keep other files and newer
// libraries untouched, the schema, the statements.
#include "library/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "library/library_sql.h"

namespace {

// An SQLite file begins with these 16 bytes; its header holds the user
// version at byte 60 and the application id at byte 68, big-endian.
constexpr char kSqliteMagic[] = "SQLite format 3";
constexpr size_t kHeaderBytes = 100;
constexpr int kUserVersionAt = 60, kApplicationIdAt = 68;
// A browser or a second adder waits this long for a writer's commit.
constexpr int kBusyMs = 5000;
// How long a writer's log grows before it is copied back into the file.
constexpr int64_t kLogBytes = 64 << 20;
// The page of a new library: a timbre's row is about 330 bytes and an add
// writes pages all over the indexes, so pages of 16 KB (four times SQLite's
// own) write the same rows in fewer, larger pieces; an add of many small
// files takes a tenth less time. A library made with other pages keeps them.
constexpr int kPageBytes = 16384;

const char* const kSchema =
    // Each distinct timbre once: its SHA-256, name and bytes; the key of the
    // list's order (the name without case); the text a search looks in (the
    // name and the names of its files, without case, 1Fh between). A timbre
    // is found by its name and hash through the list's order below: an index
    // of the hash alone would cost a page more written for every new timbre.
    "CREATE TABLE timbres ("
    "  id INTEGER PRIMARY KEY,"
    "  hash BLOB NOT NULL,"
    "  name TEXT NOT NULL,"
    "  bytes BLOB NOT NULL,"
    "  sort_key TEXT NOT NULL,"
    "  search TEXT NOT NULL);"
    // The list's order with the searched text beside it: a browser reads
    // every name from this index alone, in one pass (7 ms for 35 000
    // timbres, against 100 ms through the table).
    "CREATE INDEX timbres_order ON timbres (sort_key, hash, search);"
    // Every file a timbre was found in, as it was when it was read.
    "CREATE TABLE files ("
    "  id INTEGER PRIMARY KEY,"
    "  path TEXT NOT NULL UNIQUE,"
    "  name_lower TEXT NOT NULL,"
    "  size INTEGER NOT NULL,"
    "  mtime INTEGER NOT NULL,"
    "  hash BLOB NOT NULL);"
    // Every place: which timbre, in which file, where (kind 0 a slot, 1 a
    // byte offset). The row id is the order they were found in.
    "CREATE TABLE places ("
    "  id INTEGER PRIMARY KEY,"
    "  timbre INTEGER NOT NULL REFERENCES timbres (id),"
    "  file INTEGER NOT NULL REFERENCES files (id),"
    "  kind INTEGER NOT NULL,"
    "  at INTEGER NOT NULL);"
    "CREATE INDEX places_timbre ON places (timbre, id);"
    "CREATE INDEX places_file ON places (file);";

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// What the file's first bytes say it is, before SQLite opens it: empty when
// it is a library this program can use; `exists` false when nothing is there.
std::string HeaderProblem(const std::string& path, bool& exists) {
  exists = true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    exists = errno != ENOENT;
    return exists ? std::string("cannot be opened (") + std::strerror(errno) + ")" : "";
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "is not a regular file";
  }
  uint8_t header[kHeaderBytes] = {};
  const ssize_t got = ::read(fd, header, sizeof header);
  ::close(fd);
  if (got < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  if (got == 0) return "is an empty file, not a library";
  if (got < static_cast<ssize_t>(kHeaderBytes) ||
      std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
    return "is not a library (not an SQLite file)";
  if (BigEndian(header + kApplicationIdAt) != kLibraryApplicationId)
    return "is not a library (an SQLite file of another program)";
  const uint32_t version = BigEndian(header + kUserVersionAt);
  if (version > static_cast<uint32_t>(kLibraryVersion))
    return "is a library of a newer version (" + std::to_string(version) +
           "); this program reads version " + std::to_string(kLibraryVersion) +
           " and leaves it untouched";
  if (version == 0) return "is not a library (no version)";
  return "";
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

Library::Library() = default;

Library::~Library() {
  Close();
}

Library::Library(Library&& other) noexcept {
  *this = std::move(other);
}

Library& Library::operator=(Library&& other) noexcept {
  if (this == &other) return *this;
  Close();
  db_ = other.db_;
  path_ = std::move(other.path_);
  st_ = std::move(other.st_);
  indexIds_ = std::move(other.indexIds_);
  indexText_ = std::move(other.indexText_);
  indexVersion_ = other.indexVersion_;
  indexStale_ = other.indexStale_;
  inBatch_ = other.inBatch_;
  lastText_ = std::move(other.lastText_);
  matches_ = std::move(other.matches_);
  other.db_ = nullptr;
  other.indexStale_ = true;
  other.inBatch_ = false;
  return *this;
}

void Library::Close() {
  st_.reset();                     // statements before the connection
  if (db_) sqlite3_close_v2(db_);  // an open batch is rolled back
  db_ = nullptr;
  inBatch_ = false;
  indexIds_.clear();
  indexText_.clear();
  matches_.clear();
  indexVersion_ = -1;
  indexStale_ = true;
}

bool Library::Fail(std::string& error, const std::string& what) const {
  error = path_ + ": " + what;
  if (db_) {
    const int code = sqlite3_extended_errcode(db_);
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
      error += std::string(" (") + sqlite3_errmsg(db_) + ")";
      if ((code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB)
        error += "; the file is damaged: it is left as it is";
    }
  }
  return false;
}

bool Library::Exec(const char* sql, std::string& error) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  return Fail(error, "cannot be used");
}

bool Library::Open(const std::string& path, Mode mode, std::string& error) {
  Close();
  path_ = path;
  bool exists = true;
  const std::string problem = HeaderProblem(path, exists);
  if (!problem.empty()) return Fail(error, problem);
  if (!exists && mode == Mode::kBrowse) return Fail(error, "no library there yet");
  std::error_code ec;
  if (!exists)
    std::filesystem::create_directories(std::filesystem::absolute(path, ec).parent_path(), ec);
  const int flags =
      (mode == Mode::kBrowse ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Fail(error, "cannot be opened");
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyMs);
  if (!exists && !CreateSchema(error)) {
    Close();
    // The file this call made, still empty (the schema's transaction rolled
    // back); never one that another program filled meanwhile.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size == 0) ::unlink(path.c_str());
    return false;
  }
  // The header said library; SQLite's own quick check says whether the rest
  // of the file holds together. Nothing is written before both agree.
  sqlite3_stmt* s = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(5)", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      verdict += (verdict.empty() ? "" : "; ") + ColumnText(s, 0);
  const int done = sqlite3_finalize(s);
  if (done != SQLITE_OK || verdict != "ok") {
    Fail(error, verdict.empty()
                    ? "cannot be checked"
                    : "is damaged (SQLite's check: " + verdict + "); it is left as it is");
    Close();
    return false;
  }
  // A commit in WAL mode then needs no flush to the disk (synchronous
  // NORMAL). A checkpoint copies back into the file every page changed since
  // the last one and flushes both files; an add changes pages all over the
  // indexes, so the log holds 64 MB before one rather than SQLite's 1 000
  // pages (an add of 10 000 small files copied back once, not a dozen
  // times). A log grown longer (a browser kept it from starting over) shrinks
  // back to 64 MB.
  if (mode == Mode::kWrite &&
      (!Exec("PRAGMA journal_mode = WAL", error) || !Exec("PRAGMA synchronous = NORMAL", error) ||
       !Exec(("PRAGMA wal_autocheckpoint = " + std::to_string(kLogBytes / PageSize())).c_str(),
             error) ||
       !Exec(("PRAGMA journal_size_limit = " + std::to_string(kLogBytes)).c_str(), error))) {
    Close();
    return false;
  }
  // The browser keeps the names and a good part of the file in memory.
  Exec("PRAGMA cache_size = -32768", error);
  if (!Prepare()) {
    Fail(error, "is not a library this program can use");
    Close();
    return false;
  }
  return true;
}

bool Library::CreateSchema(std::string& error) {
  // The tables and the two marks in one transaction, in the main file itself
  // (WAL comes after): a file that has the marks has the tables.
  const std::string sql =
      "PRAGMA page_size = " + std::to_string(kPageBytes) +
      "; BEGIN; PRAGMA application_id = " + std::to_string(kLibraryApplicationId) +
      "; PRAGMA user_version = " + std::to_string(kLibraryVersion) + "; " + kSchema + " COMMIT;";
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  return Fail(error, "cannot be made");
}

int64_t Library::PageSize() {
  sqlite3_stmt* s = nullptr;
  int64_t bytes = 4096;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) > 0)
    bytes = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return bytes;
}

bool Library::Check(std::string& error) {
  sqlite3_stmt* s = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(5)", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      verdict += (verdict.empty() ? "" : "; ") + ColumnText(s, 0);
  sqlite3_finalize(s);
  if (verdict == "ok") return true;
  return Fail(error, "is damaged (SQLite's check: " + verdict + ")");
}

bool Library::Prepare() {
  st_ = std::make_unique<Statements>();
  Statements& s = *st_;
  return s.fileByPath.Prepare(db_, "SELECT id, size, mtime, hash FROM files WHERE path = ?1") &&
         s.fileTimbreCount.Prepare(db_,
                                   "SELECT count(DISTINCT timbre) FROM places WHERE file = ?1") &&
         s.knownFiles.Prepare(db_,
                              "SELECT f.path, f.size, f.mtime, (SELECT count(DISTINCT timbre)"
                              " FROM places WHERE file = f.id) FROM files f") &&
         s.insertFile.Prepare(db_,
                              "INSERT INTO files (path, name_lower, size, mtime, hash)"
                              " VALUES (?1, ?2, ?3, ?4, ?5)") &&
         s.updateFile.Prepare(db_,
                              "UPDATE files SET size = ?2, mtime = ?3, hash = ?4 WHERE id = ?1") &&
         s.fileTimbres.Prepare(db_, "SELECT DISTINCT timbre FROM places WHERE file = ?1") &&
         s.deletePlaces.Prepare(db_, "DELETE FROM places WHERE file = ?1") &&
         s.deleteFile.Prepare(db_, "DELETE FROM files WHERE id = ?1") &&
         s.timbreByHash.Prepare(
             db_, "SELECT id, search FROM timbres WHERE sort_key = ?1 AND hash = ?2") &&
         s.insertTimbre.Prepare(db_,
                                "INSERT INTO timbres (hash, name, bytes, sort_key, search)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)") &&
         s.insertPlace.Prepare(
             db_, "INSERT INTO places (timbre, file, kind, at) VALUES (?1, ?2, ?3, ?4)") &&
         s.updateSearch.Prepare(
             db_,
             "UPDATE timbres SET search = sort_key || coalesce((SELECT char(31) ||"
             " group_concat(n, char(31)) FROM (SELECT DISTINCT f.name_lower AS n FROM places p"
             " JOIN files f ON f.id = p.file WHERE p.timbre = ?1)), '') WHERE id = ?1") &&
         s.setSearch.Prepare(db_, "UPDATE timbres SET search = ?2 WHERE id = ?1") &&
         s.deleteOrphan.Prepare(db_,
                                "DELETE FROM timbres WHERE id = ?1 AND NOT EXISTS"
                                " (SELECT 1 FROM places WHERE timbre = ?1)") &&
         s.filesUnder.Prepare(db_,
                              "SELECT id FROM files WHERE path = ?1 OR"
                              " (substr(path, 1, length(?2)) = ?2)") &&
         s.dataVersion.Prepare(db_, "PRAGMA data_version") &&
         s.searchIndex.Prepare(db_, "SELECT id, search FROM timbres ORDER BY sort_key, hash") &&
         s.row.Prepare(db_,
                       "SELECT t.name, t.hash, t.bytes,"
                       " (SELECT count(*) FROM places WHERE timbre = t.id),"
                       " f.path, p.kind, p.at FROM timbres t"
                       " JOIN places p ON p.id = (SELECT min(id) FROM places WHERE timbre = t.id)"
                       " JOIN files f ON f.id = p.file WHERE t.id = ?1") &&
         s.begin.Prepare(db_, "BEGIN IMMEDIATE") && s.commit.Prepare(db_, "COMMIT") &&
         s.rollback.Prepare(db_, "ROLLBACK");
}

bool Library::Counts(LibraryCounts& counts, std::string& error) {
  sqlite3_stmt* s = nullptr;
  const char* sql =
      "SELECT (SELECT count(*) FROM timbres), (SELECT count(*) FROM files),"
      " (SELECT count(*) FROM places)";
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) {
    sqlite3_finalize(s);
    return Fail(error, "cannot be read");
  }
  counts.timbres = sqlite3_column_int64(s, 0);
  counts.files = sqlite3_column_int64(s, 1);
  counts.places = sqlite3_column_int64(s, 2);
  sqlite3_finalize(s);
  return true;
}

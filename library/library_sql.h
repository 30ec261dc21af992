// The library's own use of SQLite, shared by its files: the prepared
// statements (every outside value goes in as a bound parameter) and small
// helpers around them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "library/library.h"

// A statement in use: reset when it goes out of scope, so that no read is
// left open (an open read would hold the reader's snapshot of the file).
class InUse {
 public:
  explicit InUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~InUse() { sqlite3_reset(stmt_); }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;
  operator sqlite3_stmt*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// One prepared statement, reset and its bindings cleared on every Use.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
  }
  // The statement, fresh for new bindings.
  InUse Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return InUse(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

inline void BindText(sqlite3_stmt* s, int i, std::string_view text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
inline void BindBlob(sqlite3_stmt* s, int i, std::span<const uint8_t> bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}
// The same, for values that stay where they are until the statement is reset
// (SQLite reads them in place instead of copying them).
inline void BindTextInPlace(sqlite3_stmt* s, int i, std::string_view text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}
inline void BindBlobInPlace(sqlite3_stmt* s, int i, std::span<const uint8_t> bytes) {
  sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}
inline std::string ColumnText(sqlite3_stmt* s, int i) {
  const unsigned char* text = sqlite3_column_text(s, i);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(s, i)))
              : std::string();
}
inline std::span<const uint8_t> ColumnBlob(sqlite3_stmt* s, int i) {
  const void* blob = sqlite3_column_blob(s, i);
  return {static_cast<const uint8_t*>(blob), static_cast<size_t>(sqlite3_column_bytes(s, i))};
}

// Every statement the library runs more than once.
struct Library::Statements {
  Statement fileByPath;       // id, size, mtime, hash of a path
  Statement fileTimbreCount;  // how many distinct timbres a file gave
  Statement knownFiles;       // path, size, mtime and distinct timbres of every file
  Statement insertFile;       // path, name, size, mtime, hash
  Statement updateFile;       // size, mtime, hash of file id
  Statement fileTimbres;      // the distinct timbres of a file
  Statement deletePlaces;     // every place of a file
  Statement deleteFile;       // a file, by id
  Statement timbreByHash;     // id and searched text of a timbre, by sort key and hash
  Statement insertTimbre;     // hash, name, bytes, sort key, searched text
  Statement insertPlace;      // timbre, file, kind, at
  Statement updateSearch;     // a timbre's searched text made anew from its files
  Statement setSearch;        // a timbre's searched text, as given
  Statement deleteOrphan;     // a timbre, when no place is left
  Statement filesUnder;       // the ids of a path and of the files under it
  Statement dataVersion;      // PRAGMA data_version
  Statement searchIndex;      // row id and searched text of every timbre, in list order
  Statement row;              // what a list shows of one timbre
  Statement begin, commit, rollback;
};

// The name's ASCII letters in lower case: the form the library searches in.
std::string LowerAscii(std::string_view text);

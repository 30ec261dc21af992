// Filling the library and taking files out of it, one transaction a file
// (its own, or a batch's).
#include <algorithm>
#include <filesystem>
#include <set>

#include "library/library.h"
#include "library/library_sql.h"

namespace {

// The searched text holds the name and, 1Fh before each, the names of the
// timbre's files.
bool HoldsFileName(std::string_view search, std::string_view fileName) {
  // Both strings must already be in lower case, since the compare is exact. With "brass" 1Fh
  // "bb.syx" 1Fh "a.syx" and the name "a.syx", the first entry fails and the second matches up to
  // the end of the text.
  for (size_t at = search.find('\x1f'); at != std::string_view::npos;
       at = search.find('\x1f', at + 1)) {
    const std::string_view rest = search.substr(at + 1);
    // What follows must be the end or the next 1Fh, or "a.sy" would be taken as present in
    // "a.syx".
    if (rest.substr(0, fileName.size()) == fileName &&
        (rest.size() == fileName.size() || rest[fileName.size()] == '\x1f'))
      return true;
  }
  return false;
}

// The folder is dropped, so files of the same name in two folders share one entry in a timbre's
// searched text.
std::string FileName(const std::string& path) {
  return LowerAscii(std::filesystem::path(path).filename().string());
}

// Runs a statement that returns no rows.
bool Done(sqlite3_stmt* s) {
  return sqlite3_step(s) == SQLITE_DONE;
}

}  // namespace

bool Library::BeginBatch(std::string& error) {
  // Batches don't nest: a second call joins the open one, and the first EndBatch commits
  // everything.
  if (inBatch_) return true;
  if (!Done(st_->begin.Use())) return Fail(error, "cannot be written");
  inBatch_ = true;
  return true;
}

bool Library::EndBatch(std::string& error) {
  if (!inBatch_) return true;
  inBatch_ = false;
  if (Done(st_->commit.Use())) return true;
  // A commit that fails can leave the transaction open, and the next BEGIN would then fail.
  sqlite3_step(st_->rollback.Use());
  return Fail(error, "cannot be written");
}

bool Library::BeginFile() {
  indexStale_ = true;
  return inBatch_ || Done(st_->begin.Use());
}

bool Library::EndFile() {
  return inBatch_ || Done(st_->commit.Use());
}

void Library::UndoFile() {
  // The rollback takes back the batch's earlier files as well. With the flag down, the next
  // BeginFile starts a transaction of its own.
  sqlite3_step(st_->rollback.Use());
  inBatch_ = false;
}

bool Library::KnownFiles(std::unordered_map<std::string, KnownFile>& files, std::string& error) {
  files.clear();
  auto s = st_->knownFiles.Use();
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW)
    files[ColumnText(s, 0)] = {static_cast<uint64_t>(sqlite3_column_int64(s, 1)),
                               sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3)};
  if (step != SQLITE_DONE) return Fail(error, "cannot be read");
  return true;
}

bool Library::SameFacts(const FileFacts& file, bool& same, int64_t& timbres, std::string& error) {
  same = false;
  timbres = 0;
  auto s = st_->fileByPath.Use();
  BindText(s, 1, file.path);
  const int step = sqlite3_step(s);
  // A path the library doesn't hold is no failure: the call succeeds with `same` false.
  if (step == SQLITE_DONE) return true;
  if (step != SQLITE_ROW) return Fail(error, "cannot be read");
  const int64_t id = sqlite3_column_int64(s, 0);
  same = static_cast<uint64_t>(sqlite3_column_int64(s, 1)) == file.size &&
         sqlite3_column_int64(s, 2) == file.mtimeNs;
  if (!same) return true;
  auto count = st_->fileTimbreCount.Use();
  sqlite3_bind_int64(count, 1, id);
  if (sqlite3_step(count) != SQLITE_ROW) return Fail(error, "cannot be read");
  timbres = sqlite3_column_int64(count, 0);
  return true;
}

bool Library::AddFile(const FileFacts& facts, std::span<const uint8_t> contents,
                      const std::vector<TimbreAt>& timbres, AddResult& result, std::string& error) {
  // Hashing is done before the other overload begins its transaction, so the file isn't locked for
  // writing meanwhile.
  FileToAdd file{facts, {}, timbres, {}};
  HashFileToAdd(file, contents);
  return AddFile(file, result, error);
}

// The path decides the way taken: an unknown file is inserted, one with the same contents only
// gets its new facts, and a changed one has its places replaced and its former timbres checked at
// the end. `timbreHashes` must hold a hash for each timbre, in the same order, as it is indexed
// without a check.
bool Library::AddFile(const FileToAdd& add, AddResult& result, std::string& error) {
  result = AddResult{};
  const FileFacts& file = add.facts;
  const Sha256Digest& fileHash = add.contentsHash;
  if (!BeginFile()) return Fail(error, "cannot be written");
  // Anything that fails from here on leaves the file as it was (and a batch
  // as it was before its first file).
  const auto fail = [&](const char* what) {
    Fail(error, what);
    UndoFile();
    return false;
  };
  auto s = st_->fileByPath.Use();
  BindText(s, 1, file.path);
  int step = sqlite3_step(s);
  if (step != SQLITE_ROW && step != SQLITE_DONE) return fail("cannot be read");
  int64_t fileId = 0;
  std::vector<int64_t> oldTimbres;
  if (step == SQLITE_ROW) {
    fileId = sqlite3_column_int64(s, 0);
    // This span points into SQLite's row, so the comparison has to come before the reset.
    const std::span<const uint8_t> oldHash = ColumnBlob(s, 3);
    const bool sameContents =
        std::equal(oldHash.begin(), oldHash.end(), fileHash.begin(), fileHash.end());
    sqlite3_reset(s);
    auto u = st_->updateFile.Use();
    sqlite3_bind_int64(u, 1, fileId);
    sqlite3_bind_int64(u, 2, static_cast<int64_t>(file.size));
    sqlite3_bind_int64(u, 3, file.mtimeNs);
    BindBlob(u, 4, fileHash);
    if (!Done(u)) return fail("cannot be written");
    if (sameContents) {
      auto count = st_->fileTimbreCount.Use();
      sqlite3_bind_int64(count, 1, fileId);
      if (sqlite3_step(count) != SQLITE_ROW) return fail("cannot be read");
      result.unchanged = true;
      // Counted from the places already stored; `add.timbres` isn't looked at on this way.
      result.knownTimbres = sqlite3_column_int64(count, 0);
      if (!EndFile()) return fail("cannot be written");
      return true;
    }
    // A changed file: its old places go; what they held is looked at again
    // once the new ones are in.
    auto t = st_->fileTimbres.Use();
    // Read before the places are deleted, because they are what ties the timbres to this file.
    sqlite3_bind_int64(t, 1, fileId);
    while ((step = sqlite3_step(t)) == SQLITE_ROW) oldTimbres.push_back(sqlite3_column_int64(t, 0));
    if (step != SQLITE_DONE) return fail("cannot be read");
    auto d = st_->deletePlaces.Use();
    sqlite3_bind_int64(d, 1, fileId);
    if (!Done(d)) return fail("cannot be written");
  } else {
    auto i = st_->insertFile.Use();
    BindText(i, 1, file.path);
    BindText(i, 2, FileName(file.path));
    sqlite3_bind_int64(i, 3, static_cast<int64_t>(file.size));
    sqlite3_bind_int64(i, 4, file.mtimeNs);
    BindBlob(i, 5, fileHash);
    if (!Done(i)) return fail("cannot be written");
    // Taken at once: the timbre and place inserts below change the last row id.
    fileId = sqlite3_last_insert_rowid(db_);
  }

  const std::string fileName = FileName(file.path);
  std::set<int64_t> seen;  // a timbre found twice in the file counts once
  for (size_t t = 0; t < add.timbres.size(); ++t) {
    const TimbreAt& found = add.timbres[t];
    const Sha256Digest& hash = add.timbreHashes[t];
    const std::string name(found.bytes.begin(), found.bytes.begin() + 10);
    const std::string sortKey = LowerAscii(name);
    // The timbre is looked up where the list's order keeps it (its name,
    // then its hash): a new one goes in beside it, one the library has
    // already gets this place.
    int64_t timbreId = 0;
    std::string search;  // when the searched text is to name this file too: the new text
    // (The values are bound in place: each lives until its statement's end.)
    auto q = st_->timbreByHash.Use();
    BindTextInPlace(q, 1, sortKey);
    BindBlobInPlace(q, 2, hash);
    const int looked = sqlite3_step(q);
    if (looked == SQLITE_ROW) {
      timbreId = sqlite3_column_int64(q, 0);
      search = ColumnText(q, 1);
      // An empty `search` means nothing to write. A timbre that stays in a changed file still
      // names it here, since deleting the places left its text alone.
      if (HoldsFileName(search, fileName))
        search.clear();
      else
        search += '\x1f' + fileName;
      sqlite3_reset(q);
      // Take a file with a new timbre A in slots 1 and 5 and a known B in slot 2. Slot 1 inserts
      // A, slot 2 counts B, and slot 5 finds A but `seen` has it already: one new, one known.
      if (seen.insert(timbreId).second) ++result.knownTimbres;
    } else if (looked != SQLITE_DONE) {
      return fail("cannot be read");
    } else {
      sqlite3_reset(q);
      // Declared before the statement so that it outlives the statement's reset, as the text is
      // bound without a copy.
      const std::string firstSearch = sortKey + '\x1f' + fileName;
      auto i = st_->insertTimbre.Use();
      BindBlobInPlace(i, 1, hash);
      BindTextInPlace(i, 2, name);
      BindBlobInPlace(i, 3, found.bytes);
      BindTextInPlace(i, 4, sortKey);
      BindTextInPlace(i, 5, firstSearch);
      if (!Done(i)) return fail("cannot be written");
      timbreId = sqlite3_last_insert_rowid(db_);
      seen.insert(timbreId);
      ++result.newTimbres;
    }
    // Runs for repeats too: the same timbre in two slots is two places.
    auto p = st_->insertPlace.Use();
    sqlite3_bind_int64(p, 1, timbreId);
    sqlite3_bind_int64(p, 2, fileId);
    sqlite3_bind_int(p, 3, static_cast<int>(found.kind));
    sqlite3_bind_int64(p, 4, static_cast<int64_t>(found.at));
    if (!Done(p)) return fail("cannot be written");
    if (!search.empty()) {
      auto u = st_->setSearch.Use();
      sqlite3_bind_int64(u, 1, timbreId);
      BindTextInPlace(u, 2, search);
      if (!Done(u)) return fail("cannot be written");
    }
  }
  // What the file's old contents held and its new ones do not: timbres left
  // without a place go, the others no longer name the file unless they are
  // still in it.
  for (int64_t old : oldTimbres) {
    // Timbres in `seen` have just been given a place. With old timbres {3, 7} and new ones {7, 9},
    // only 3 is checked.
    if (seen.count(old)) continue;
    auto d = st_->deleteOrphan.Use();
    sqlite3_bind_int64(d, 1, old);
    if (!Done(d)) return fail("cannot be written");
    auto u = st_->updateSearch.Use();
    sqlite3_bind_int64(u, 1, old);
    if (!Done(u)) return fail("cannot be written");
  }
  if (!EndFile()) return fail("cannot be written");
  return true;
}

bool Library::RemoveFiles(const std::string& path, int64_t& files, int64_t& timbres,
                          std::string& error) {
  files = timbres = 0;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // "/syx//" becomes the exact path "/syx" and the folder "/syx/", so "/syx2/a.syx" isn't taken
  // for a file under it. The root stays "/" in both.
  const std::string exact = folder;
  if (folder != "/") folder += '/';
  if (!BeginFile()) return Fail(error, "cannot be written");
  const auto fail = [&](const char* what) {
    Fail(error, what);
    UndoFile();
    return false;
  };
  // The ids are gathered first, so that no row is deleted while the query still walks over them.
  std::vector<int64_t> ids;
  auto s = st_->filesUnder.Use();
  BindText(s, 1, exact);
  BindText(s, 2, folder);
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
  if (step != SQLITE_DONE) return fail("cannot be read");
  // Timbres are judged only after every file's places are gone, so one shared by two removed files
  // is checked once and goes.
  std::set<int64_t> touched;
  for (int64_t id : ids) {
    auto t = st_->fileTimbres.Use();
    sqlite3_bind_int64(t, 1, id);
    while ((step = sqlite3_step(t)) == SQLITE_ROW) touched.insert(sqlite3_column_int64(t, 0));
    if (step != SQLITE_DONE) return fail("cannot be read");
    auto d = st_->deletePlaces.Use();
    sqlite3_bind_int64(d, 1, id);
    if (!Done(d)) return fail("cannot be written");
    auto f = st_->deleteFile.Use();
    sqlite3_bind_int64(f, 1, id);
    if (!Done(f)) return fail("cannot be written");
  }
  for (int64_t id : touched) {
    auto d = st_->deleteOrphan.Use();
    sqlite3_bind_int64(d, 1, id);
    if (!Done(d)) return fail("cannot be written");
    // The count is that of the delete just run, so it must be read before another write. Nonzero
    // means the timbre had no place left; otherwise its text is made anew without the removed
    // files.
    if (sqlite3_changes(db_) > 0) {
      ++timbres;
      continue;
    }
    auto u = st_->updateSearch.Use();
    sqlite3_bind_int64(u, 1, id);
    if (!Done(u)) return fail("cannot be written");
  }
  if (!EndFile()) return fail("cannot be written");
  files = static_cast<int64_t>(ids.size());
  return true;
}

// Searching the library: the searched texts of every timbre held in memory in
// list order, read again only when the file has changed since, so that a
// search on every key costs a pass over memory and a few row reads.
#include <algorithm>
#include <cstring>

#include "library/library.h"
#include "library/library_sql.h"
#include "library/sha256.h"

bool Library::RefreshIndex(std::string& error) {
  // PRAGMA data_version changes when another connection has committed; this
  // connection's own changes mark the index stale themselves.
  auto v = st_->dataVersion.Use();
  if (sqlite3_step(v) != SQLITE_ROW) return Fail(error, "cannot be read");
  const int64_t version = sqlite3_column_int64(v, 0);
  sqlite3_reset(v);
  if (!indexStale_ && version == indexVersion_) return true;
  indexIds_.clear();
  indexText_.clear();
  auto s = st_->searchIndex.Use();
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW) {
    indexIds_.push_back(sqlite3_column_int64(s, 0));
    indexText_.push_back(ColumnText(s, 1));
  }
  sqlite3_reset(s);
  if (step != SQLITE_DONE) return Fail(error, "cannot be read");
  indexVersion_ = version;
  indexStale_ = false;
  lastText_.clear();
  matches_ = indexIds_;
  return true;
}

bool Library::Search(std::string_view text, int64_t& matches, std::string& error) {
  const bool fresh = indexStale_;
  const int64_t before = indexVersion_;
  if (!RefreshIndex(error)) return false;
  const std::string wanted = LowerAscii(text);
  const bool sameIndex = !fresh && before == indexVersion_;
  if (sameIndex && wanted == lastText_) {
    matches = static_cast<int64_t>(matches_.size());
    return true;
  }
  // A text that extends the last one can only match among its matches.
  const bool narrower = sameIndex && wanted.size() > lastText_.size() &&
                        wanted.compare(0, lastText_.size(), lastText_) == 0;
  std::vector<int64_t> found;
  const auto holds = [&](const std::string& searched) {
    return wanted.empty() ||
           memmem(searched.data(), searched.size(), wanted.data(), wanted.size()) != nullptr;
  };
  if (narrower && !lastText_.empty()) {
    // The last matches are in list order: find each one's text by a walk
    // through the index alongside.
    size_t i = 0;
    for (int64_t id : matches_) {
      while (indexIds_[i] != id) ++i;
      if (holds(indexText_[i])) found.push_back(id);
    }
  } else {
    for (size_t i = 0; i < indexIds_.size(); ++i)
      if (holds(indexText_[i])) found.push_back(indexIds_[i]);
  }
  matches_ = std::move(found);
  lastText_ = wanted;
  matches = static_cast<int64_t>(matches_.size());
  return true;
}

bool Library::Rows(int64_t first, int64_t count, std::vector<LibraryRow>& rows,
                   std::string& error) {
  rows.clear();
  if (first < 0) first = 0;
  // Rows past the last match are none; a count of any size is taken.
  const int64_t size = static_cast<int64_t>(matches_.size());
  const int64_t end = first + std::clamp<int64_t>(count, 0, std::max<int64_t>(size - first, 0));
  for (int64_t i = first; i < end; ++i) {
    auto s = st_->row.Use();
    sqlite3_bind_int64(s, 1, matches_[i]);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) {
      // Gone since the search (another process removed it): the list is
      // searched again on the next key.
      indexStale_ = true;
      continue;
    }
    if (step != SQLITE_ROW) return Fail(error, "cannot be read");
    LibraryRow row;
    row.name = ColumnText(s, 0);
    const std::span<const uint8_t> hash = ColumnBlob(s, 1);
    Sha256Digest digest{};
    std::copy_n(hash.begin(), std::min(hash.size(), digest.size()), digest.begin());
    row.id = DigestHex(digest, 8);
    const std::span<const uint8_t> bytes = ColumnBlob(s, 2);
    std::copy_n(bytes.begin(), std::min(bytes.size(), row.bytes.size()), row.bytes.begin());
    row.places = sqlite3_column_int64(s, 3);
    row.firstFile = ColumnText(s, 4);
    row.firstPlace = PlaceText(static_cast<PlaceKind>(sqlite3_column_int(s, 5)),
                               static_cast<uint64_t>(sqlite3_column_int64(s, 6)));
    rows.push_back(std::move(row));
    sqlite3_reset(s);
  }
  return true;
}

// The sound library: every distinct timbre found in the user's files, kept
// once in an SQLite file, with every place it was found.
//
// A timbre is its 246 bytes, keyed by their SHA-256: the same name with other
// bytes is another timbre. A place is a file (its path and the SHA-256 of its
// contents) and where in it: a bank slot, or the byte offset of the message
// that carried the timbre. The file is in WAL mode, so that one process can
// add while another browses; each file is added whole or not at all (in a
// transaction of its own, or in a batch's, see BeginBatch), so a run stopped
// at any moment leaves no file half in the library.
//
// A file that is not a library, or one of a newer version, is refused and
// never written; a damaged one (SQLite's own check) is reported, never
// repaired.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/sha256.h"
#include "model/memory_image.h"

struct sqlite3;

inline constexpr int kLibraryVersion = 1;
// "TMBL" at byte 68 of the file (PRAGMA application_id): what makes an SQLite
// file a library.
inline constexpr uint32_t kLibraryApplicationId = 0x544D424C;

using TimbreBytes = std::array<uint8_t, kTimbreBytes>;

// Where in its file a timbre was found.
enum class PlaceKind : uint8_t {
  kSlot = 0,    // a bank slot (1..64), or a timbre memory slot of the module
  kOffset = 1,  // the byte offset of the message in the file
};

// One timbre a file holds, where it holds it.
struct TimbreAt {
  TimbreBytes bytes{};
  PlaceKind kind = PlaceKind::kSlot;
  uint64_t at = 0;
};

// "slot 12" or "byte 4660".
std::string PlaceText(PlaceKind kind, uint64_t at);

// A file as the file system describes it: compared first, before its
// contents are read again.
struct FileFacts {
  std::string path;  // absolute
  uint64_t size = 0;
  int64_t mtimeNs = 0;  // modification time, nanoseconds since 1970
};

// A file made ready to be added: its facts, the hash of its contents and the
// timbres found in it with theirs. Making it needs no library, so that an add
// can read and hash the next files while the library writes.
struct FileToAdd {
  FileFacts facts;
  Sha256Digest contentsHash{};
  std::vector<TimbreAt> timbres;
  std::vector<Sha256Digest> timbreHashes;  // one a timbre, in their order
};
// Fills in the hashes of `file.timbres` and of `contents`.
void HashFileToAdd(FileToAdd& file, std::span<const uint8_t> contents);

// What the library holds of a file, for telling whether it needs reading again.
struct KnownFile {
  uint64_t size = 0;
  int64_t mtimeNs = 0;
  int64_t timbres = 0;  // how many distinct timbres it gave
};

// One timbre of a search, as a list shows it.
struct LibraryRow {
  std::string name;  // the 10 characters of the timbre's name as they stand
  std::string id;    // the first 8 hex digits of its SHA-256
  int64_t places = 0;
  std::string firstFile;   // the path of the first place it was found
  std::string firstPlace;  // where in that file: PlaceText
  TimbreBytes bytes{};

  std::string First() const { return firstFile + ", " + firstPlace; }
};

struct LibraryCounts {
  int64_t timbres = 0, files = 0, places = 0;
};

// What adding one file did.
struct AddResult {
  bool unchanged = false;  // the library had the file as it is: nothing was read
  int64_t newTimbres = 0;
  int64_t knownTimbres = 0;  // timbres of the file the library had already
};

// An open library file. Every call returns false with the reason in `error`
// (the file's path in front) when it fails; a failed change leaves the file as
// it was.
class Library {
 public:
  enum class Mode {
    kBrowse,  // read only; the file must exist
    kWrite,   // read and write; a file that is not there is made
  };

  Library();
  ~Library();
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // kWrite makes a file that is not there, and the folders above it.
  bool Open(const std::string& path, Mode mode, std::string& error);
  // Whether anything stands at `path` (a library or not).
  static bool Exists(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Path() const { return path_; }

  // SQLite's own check of the whole file (PRAGMA integrity_check); false with
  // its first findings in `error` when the file is damaged.
  bool Check(std::string& error);

  // ---- Filling --------------------------------------------------------------

  // Whether the library holds the file with this size and time (then it need
  // not be read again); `timbres` says how many distinct timbres it gave.
  bool SameFacts(const FileFacts& file, bool& same, int64_t& timbres, std::string& error);
  // The same for every file at once, by path: what an add of many files
  // looks at before it reads them.
  bool KnownFiles(std::unordered_map<std::string, KnownFile>& files, std::string& error);

  // The file and the timbres found in it, in one transaction: a file the
  // library holds already gets these places instead of its old ones; timbres
  // left without any place go. A file whose contents hash as the library has
  // them only gets its new size and time (result.unchanged).
  bool AddFile(const FileFacts& file, std::span<const uint8_t> contents,
               const std::vector<TimbreAt>& timbres, AddResult& result, std::string& error);
  bool AddFile(const FileToAdd& file, AddResult& result, std::string& error);

  // Until EndBatch, the files added go in one transaction: many small files
  // then cost one commit instead of one a file. A file that fails takes the
  // whole batch back with it (InBatch() is false after it), so that no file
  // is ever half in; the caller adds the batch's files again, each alone.
  // EndBatch commits; when it fails, or the run stops before it, none of the
  // batch's files is in the library (Close takes back an open batch).
  bool BeginBatch(std::string& error);
  bool EndBatch(std::string& error);
  bool InBatch() const { return inBatch_; }

  // Every file whose path is `path`, or lies under the folder `path`, with
  // the timbres found only in them; `files` says how many files went.
  bool RemoveFiles(const std::string& path, int64_t& files, int64_t& timbres, std::string& error);

  bool Counts(LibraryCounts& counts, std::string& error);

  // ---- Searching ------------------------------------------------------------

  // The timbres whose name, or the name (without folder) of a file they were
  // found in, holds `text`, ASCII case ignored; all of them for an empty
  // text. The matches stand in a stable order (name without case, then
  // hash), so rows first..first+count-1 are the same on every call while the
  // library does not change. Made for a list redrawn on every key: the names
  // are searched in memory, read again only when the file has changed (an add
  // of another process included).
  bool Search(std::string_view text, int64_t& matches, std::string& error);
  // Rows [first, first + count) of the last Search (fewer at the end).
  bool Rows(int64_t first, int64_t count, std::vector<LibraryRow>& rows, std::string& error);

 private:
  struct Statements;
  bool Fail(std::string& error, const std::string& what) const;
  bool Exec(const char* sql, std::string& error);
  bool Prepare();
  bool CreateSchema(std::string& error);
  int64_t PageSize();
  bool RefreshIndex(std::string& error);
  // One file's transaction: its own, or the open batch's.
  bool BeginFile();
  bool EndFile();
  void UndoFile();  // the batch's too

  sqlite3* db_ = nullptr;
  std::string path_;
  std::unique_ptr<Statements> st_;
  // The search index: each timbre's row id and searched text, in list order,
  // as of data version `indexVersion_`; the matches of the last Search.
  std::vector<int64_t> indexIds_;
  std::vector<std::string> indexText_;
  int64_t indexVersion_ = -1;
  bool indexStale_ = true;
  bool inBatch_ = false;
  std::string lastText_;
  std::vector<int64_t> matches_;
};

// timbrist-syx library add: the files named and the folders walked, each read
// and added in a transaction of its own, a line for each that gave something
// or had a problem, and the total.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <set>

#include "files/file_timbres.h"
#include "syx/library_cli.h"
#include "syx/library_cli_parts.h"
#include "syx/syx_cli.h"

namespace fs = std::filesystem;

namespace {

std::string Extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A file to read, by the path the library keeps (absolute, no links in it).
struct Found {
  std::string path;
  std::string problem;  // why it cannot be read; empty when it can
};

// Whether `path` (canonical) lies inside the folder `root` (canonical).
bool Inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p)
    if (p == path.end() || *p != *r) return false;
  return true;
}

// The files of a kind the library reads in the folder and below, in name
// order. A link is followed only when what it leads to lies in the folder
// too: the walk never leaves the folder it was given.
void WalkFolder(const fs::path& root, std::vector<Found>& files) {
  std::vector<std::string> paths;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    files.push_back({root.string(), "cannot be read (" + ec.message() + ")"});
    return;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    if (!LibraryReadsKind(entry.path().string())) continue;
    std::error_code e;
    if (entry.is_symlink(e)) {
      const fs::path target = fs::canonical(entry.path(), e);
      if (e || !Inside(target, root) || !fs::is_regular_file(target, e)) continue;
      paths.push_back(target.string());
    } else if (entry.is_regular_file(e)) {
      paths.push_back(entry.path().string());
    }
  }
  if (ec) files.push_back({root.string(), "cannot be walked through (" + ec.message() + ")"});
  std::sort(paths.begin(), paths.end());
  for (std::string& p : paths) files.push_back({std::move(p), ""});
}

// Every file the arguments name, once each.
std::vector<Found> FilesOf(const std::vector<std::string>& paths) {
  std::vector<Found> files;
  for (const std::string& arg : paths) {
    std::error_code ec;
    const fs::path path = fs::canonical(arg, ec);
    if (ec) {
      files.push_back({arg, ec == std::errc::no_such_file_or_directory
                                ? "not found"
                                : "cannot be opened (" + ec.message() + ")"});
      continue;
    }
    if (fs::is_directory(path, ec)) {
      WalkFolder(path, files);
    } else if (!fs::is_regular_file(path, ec)) {
      files.push_back({arg, "is not a regular file"});
    } else if (!LibraryReadsKind(path.string())) {
      files.push_back({arg, "is not a file the library reads (.BNK .MTS .syx .mid .midi .rmi)"});
    } else {
      files.push_back({path.string(), ""});
    }
  }
  std::set<std::string> seen;
  std::vector<Found> once;
  for (Found& f : files)
    if (!f.problem.empty() || seen.insert(f.path).second) once.push_back(std::move(f));
  return once;
}

// A file larger than this holds no MT-32 messages (as the converter says).
constexpr uint64_t kLargestFile = 16u << 20;

bool Facts(const std::string& path, FileFacts& facts, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return error = "cannot be read", false;
  if (S_ISDIR(st.st_mode)) return error = "is a directory", false;
  facts.path = path;
  facts.size = static_cast<uint64_t>(st.st_size);
  facts.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// The file's `size` bytes (its facts say how many) into `bytes`, which the
// run reuses: one open and as a rule one read, no stream and no other look
// at the file system.
bool ReadBytes(const std::string& path, uint64_t size, std::vector<uint8_t>& bytes,
               std::string& error) {
  if (size > kLargestFile) return error = "larger than 16 MiB: no file of MT-32 messages", false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return error = "cannot be read", false;
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got < bytes.size()) return error = "cannot be read", false;
  return true;
}

// The progress line on a terminal: written over, and wiped before any other line.
class Progress {
 public:
  Progress(std::ostream& err, bool terminal, size_t total)
      : err_(err), terminal_(terminal), total_(total) {}
  void Show(size_t done) {
    if (!terminal_) return;
    err_ << "\r" << done << " of " << total_ << " files" << std::flush;
    shown_ = true;
  }
  void Wipe() {
    if (shown_) err_ << "\r\033[K" << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  size_t total_;
  bool shown_ = false;
};

}  // namespace

bool LibraryReadsKind(const std::string& path) {
  const std::string ext = Extension(path);
  return ext == ".bnk" || ext == ".mts" || ext == ".syx" || ext == ".mid" || ext == ".midi" ||
         ext == ".rmi";
}

bool TimbresOfFile(const std::string& path, std::span<const uint8_t> bytes,
                   std::vector<TimbreAt>& found, size_t& unused, std::string& error) {
  found.clear();
  unused = 0;
  const std::string ext = Extension(path);
  if (ext == ".bnk" || ext == ".mts") {
    const LayoutCheck check =
        ext == ".bnk" ? BankFileTimbres(bytes, found) : SystemFileTimbres(bytes, found);
    if (check != LayoutCheck::kGood) return error = LayoutCheckText(check), false;
    return true;
  }
  if (!LibraryReadsKind(path)) return error = "is not a file the library reads", false;
  return ExclusiveFileTimbres(path, bytes, found, unused, error);
}

int LibraryAdd(Library& library, const std::vector<std::string>& paths, std::ostream& out,
               std::ostream& err, bool terminal) {
  const std::vector<Found> files = FilesOf(paths);
  Progress progress(err, terminal, files.size());
  int64_t read = 0, fresh = 0, known = 0, skipped = 0;
  std::vector<uint8_t> bytes;
  std::vector<TimbreAt> found;
  for (size_t i = 0; i < files.size(); ++i) {
    progress.Show(i);
    const Found& f = files[i];
    std::string error = f.problem;
    FileFacts facts;
    bool same = false;
    int64_t timbres = 0;
    AddResult added;
    if (error.empty() && Facts(f.path, facts, error) &&
        library.SameFacts(facts, same, timbres, error)) {
      if (same) {
        ++read;
        known += timbres;
        continue;
      }
      size_t unused = 0;
      if (ReadBytes(f.path, facts.size, bytes, error) &&
          TimbresOfFile(f.path, bytes, found, unused, error) &&
          library.AddFile(facts, bytes, found, added, error)) {
        ++read;
        fresh += added.newTimbres;
        known += added.knownTimbres;
        const int64_t gave = added.newTimbres + added.knownTimbres;
        if (added.unchanged || (gave == 0 && unused == 0)) continue;
        progress.Wipe();
        out << f.path << ": " << gave << " timbre" << (gave == 1 ? "" : "s") << ", "
            << added.newTimbres << " new";
        if (unused)
          out << "; " << unused << " thing" << (unused == 1 ? "" : "s")
              << " not used (timbrist-syx import names each)";
        out << std::endl;
        continue;
      }
    }
    ++skipped;
    progress.Wipe();
    // The library's own errors begin with its path already.
    if (error.rfind(library.Path() + ":", 0) == 0)
      err << "timbrist-syx: " << error << "\n";
    else
      err << f.path << ": " << error << " (skipped)\n";
    err.flush();
  }
  progress.Wipe();
  out << read << " files read, " << fresh << " timbres new, " << known << " known, " << skipped
      << " files skipped" << std::endl;
  return skipped ? kSyxSomethingSkipped : kSyxAllUsed;
}

// timbrist-syx library add: the files named and the folders walked, each read
// and hashed on one thread and added on another, whole or not at all (in
// batches, see AddBatch), a line for each that gave something or had a
// problem, and the total.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <unordered_map>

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

// One file of the run, as the reading thread makes it ready.
struct Job {
  std::string path;     // as the lines name it
  std::string problem;  // why it cannot be added; empty when it can
  bool known = false;   // the library has it with this size and time: nothing to do
  int64_t knownTimbres = 0;
  size_t unused = 0;  // what of the file the library does not keep
  FileToAdd file;
};

// The reading thread's jobs for the writing one, in the order of the files.
// The reader runs at most kAhead files ahead, so that a run of any length
// holds few files at once.
class JobQueue {
 public:
  static constexpr size_t kAhead = 256;

  void Push(Job job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.size() < kAhead; });
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }
  // The next job; false once the reader is done and every job taken.
  bool Pop(Job& job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !jobs_.empty() || done_; });
    if (jobs_.empty()) return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    changed_.notify_all();
    return true;
  }
  void Done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool done_ = false;
};

// The reading thread: each file looked at, read, its timbres found and
// everything hashed, with no use of the library.
void ReadFiles(const std::vector<Found>& files,
               const std::unordered_map<std::string, KnownFile>& known, JobQueue& queue) {
  std::vector<uint8_t> bytes;
  for (const Found& f : files) {
    Job job;
    job.path = f.path;
    job.problem = f.problem;
    FileFacts& facts = job.file.facts;
    if (job.problem.empty() && Facts(f.path, facts, job.problem)) {
      const auto k = known.find(f.path);
      if (k != known.end() && k->second.size == facts.size && k->second.mtimeNs == facts.mtimeNs) {
        job.known = true;
        job.knownTimbres = k->second.timbres;
      } else if (ReadBytes(f.path, facts.size, bytes, job.problem) &&
                 TimbresOfFile(f.path, bytes, job.file.timbres, job.unused, job.problem)) {
        HashFileToAdd(job.file, bytes);
      }
    }
    queue.Push(std::move(job));
  }
  queue.Done();
}

struct AddTotals {
  int64_t read = 0, fresh = 0, known = 0, skipped = 0;
};

// The files added since the last commit, in one transaction of the library.
// It is committed once it has run for kBatchTime: an add of many small files
// then pays for a commit every quarter of a second instead of one a file, and
// a run stopped at any moment loses at most that much of its work, the next
// run reading those files again. The batch's lines are held back until its
// commit, so that every line written tells of a file that is in the library.
// When a file fails, the batch goes back with it, and its files are added
// again each in a transaction of its own: only the file at fault is skipped.
class AddBatch {
 public:
  static constexpr std::chrono::milliseconds kBatchTime{250};

  AddBatch(Library& library, std::ostream& out, std::ostream& err, Progress& progress,
           AddTotals& run)
      : library_(library), out_(out), err_(err), progress_(progress), run_(run) {}

  void Add(Job job) {
    std::string error;
    AddResult added;
    if (!library_.InBatch()) {
      if (!library_.BeginBatch(error)) return Skip(job, error);
      began_ = std::chrono::steady_clock::now();
    }
    if (!library_.AddFile(job.file, added, error)) {
      // The batch went back with the file: its files, this one too, again alone.
      std::vector<Held> again = std::move(held_);
      held_.clear();
      again.push_back({std::move(job), {}, ""});
      AddAlone(again);
      return;
    }
    held_.push_back({std::move(job), added, ""});
    if (std::chrono::steady_clock::now() - began_ >= kBatchTime) End();
  }
  void Skip(const Job& job, const std::string& error) {
    const std::string line = SkipLine(job, error);
    if (library_.InBatch()) {
      held_.push_back({Job{}, {}, line});
    } else {
      ++run_.skipped;
      Write(err_, line);
    }
  }
  // Commits the batch and writes its lines; when the commit fails, its files
  // are added again, each alone.
  void End() {
    std::string error;
    if (!library_.InBatch()) return;
    std::vector<Held> held = std::move(held_);
    held_.clear();
    if (!library_.EndBatch(error)) return AddAlone(held);
    for (const Held& h : held) Report(h);
  }

 private:
  struct Held {
    Job job;
    AddResult added;
    std::string problem;  // the line of a file that could not be added
  };

  // The file's name, then why (the library's own errors name the library).
  static std::string SkipLine(const Job& job, const std::string& error) {
    return job.path + ": " + error + " (skipped)\n";
  }
  void AddAlone(std::vector<Held>& held) {
    for (Held& h : held) {
      std::string error;
      if (h.problem.empty() && !library_.AddFile(h.job.file, h.added, error))
        h.problem = SkipLine(h.job, error);
      Report(h);
    }
  }
  // A file in the library, or one that was skipped, counted and told.
  void Report(const Held& h) {
    if (!h.problem.empty()) {
      ++run_.skipped;
      return Write(err_, h.problem);
    }
    ++run_.read;
    run_.fresh += h.added.newTimbres;
    run_.known += h.added.knownTimbres;
    const int64_t gave = h.added.newTimbres + h.added.knownTimbres;
    if (h.added.unchanged || (gave == 0 && h.job.unused == 0)) return;
    std::string line = h.job.path + ": " + std::to_string(gave) + " timbre" +
                       (gave == 1 ? "" : "s") + ", " + std::to_string(h.added.newTimbres) + " new";
    if (h.job.unused)
      line += "; " + std::to_string(h.job.unused) + " thing" + (h.job.unused == 1 ? "" : "s") +
              " not used (timbrist-syx import names each)";
    Write(out_, line + "\n");
  }
  void Write(std::ostream& to, const std::string& line) {
    progress_.Wipe();
    to << line;
    to.flush();
  }

  Library& library_;
  std::ostream& out_;
  std::ostream& err_;
  Progress& progress_;
  AddTotals& run_;
  std::chrono::steady_clock::time_point began_;
  std::vector<Held> held_;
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
  // What the library has already, looked at before the files are read. When
  // it cannot be read, every file is read and the library's own error comes
  // with the first one it is given.
  std::unordered_map<std::string, KnownFile> known;
  std::string error;
  library.KnownFiles(known, error);
  Progress progress(err, terminal, files.size());
  AddTotals run;
  AddBatch batch(library, out, err, progress, run);
  // One thread reads the files while this one writes them into the library.
  JobQueue queue;
  std::thread reader(ReadFiles, std::cref(files), std::cref(known), std::ref(queue));
  Job job;
  for (size_t i = 0; queue.Pop(job); ++i) {
    progress.Show(i);
    if (!job.problem.empty()) {
      batch.Skip(job, job.problem);
    } else if (job.known) {
      ++run.read;
      run.known += job.knownTimbres;
    } else {
      batch.Add(std::move(job));
    }
  }
  reader.join();
  batch.End();
  progress.Wipe();
  out << run.read << " files read, " << run.fresh << " timbres new, " << run.known << " known, "
      << run.skipped << " files skipped" << std::endl;
  return run.skipped ? kSyxSomethingSkipped : kSyxAllUsed;
}

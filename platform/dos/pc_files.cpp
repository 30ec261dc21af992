// Record files: Turbo Pascal's untyped files with 128-byte records (Assign,
// Reset, Rewrite, FileSize, BlockRead, BlockWrite, Close) over the host's
// files in the disk folder, with DOS's result codes (IOResult). Names and
// drives: dos_names.h.
//
// As with {$I-}, a failed step leaves its code and every later step does
// nothing until the code has been read with IoResult.
//
// Unlike DOS, a rewrite never destroys the file it replaces: the new file is
// written beside it (a host name beginning with a dot, which DOS cannot see)
// and renamed over it when it is closed after no failed write. That new file
// is always made afresh (O_EXCL, O_NOFOLLOW): nothing that stands at its name
// is followed or written into; the program's own leftover from a run that was
// killed is removed (at the next save of that name, and when a run starts:
// ".NAME.EXT.new" only).
//
// Only regular files in the disk folder are files of C: (dos_names.h):
// nothing else is opened, and a file is opened without waiting (O_NONBLOCK),
// so that a FIFO put in its place cannot hold the program.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Result codes of the file layer (Turbo Pascal's run-time errors 100..105 and
// DOS's own codes below 100; 150.. the critical errors).
constexpr uint16_t kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
                   kReadFailed = 100, kWriteFailed = 101, kNotOpen = 103, kNotOpenForOutput = 105,
                   kWriteProtected = 150, kDriveNotReady = 152;

bool Failed() {
  return TheMachine().ioResult != 0;
}
void Fail(uint16_t code) {
  TheMachine().ioResult = code;
}

// The DOS code for a host error while opening, creating or replacing a file:
//   ENOENT                              2  file not found
//   ENOTDIR, ENAMETOOLONG               3  path not found
//   EMFILE, ENFILE                      4  too many open files
//   EROFS                             150  write-protected disk
//   ENOSPC, EDQUOT                    101  disk full
//   EIO, ENXIO                        152  drive not ready
//   EACCES, EPERM, EISDIR and the rest  5  access denied
// Reads that fail (EIO, or the end of the file) give 100, writes that fail
// (ENOSPC, EDQUOT, EFBIG beyond a size limit, EIO) give 101.
uint16_t OpenError(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EROFS:
      return kWriteProtected;
    case ENOSPC:
    case EDQUOT:
      return kWriteFailed;
    case EIO:
    case ENXIO:
      return kDriveNotReady;
    default:
      return kAccessDenied;
  }
}

// The host path of a DOS name on C:, or a DOS error; `exists` tells whether the
// disk folder already holds the name in some spelling. The name has no
// directory part (ParseDosPath refuses one), so the path stays in the folder.
uint16_t HostPath(const std::string& dosName, std::string& path, bool& exists) {
  DosPath parsed;
  if (const int error = ParseDosPath(dosName, false, parsed)) return static_cast<uint16_t>(error);
  const std::string host = FindHostName(TheMachine().options.disk, parsed.name);
  exists = !host.empty();
  path = DiskPath(exists ? host : parsed.name);
  return 0;
}

// The new file written beside `hostPath` while rewriting it.
std::string NewPathBeside(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return hostPath.substr(0, slash + 1) + "." + hostPath.substr(slash + 1) + ".new";
}

// True when `path` is a new file a rewrite left behind: a regular file (not a
// link to one) that no running rewrite holds. Each rewrite keeps its new file
// locked until it is closed, so another run's save in progress is left alone.
bool IsLeftover(const std::string& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool leftover =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return leftover;
}

// Creates the new file of a rewrite; never opens what already stands at its
// name. A leftover of the program's own is removed first; anything else there
// (a link, a folder, a FIFO, a file being written by another run) refuses the
// rewrite with "access denied". Returns the descriptor or -1 with errno set.
int CreateNewFile(const std::string& newPath) {
  constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(newPath.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST) {
    if (!IsLeftover(newPath) || ::unlink(newPath.c_str()) != 0) {
      errno = EACCES;
      return -1;
    }
    fd = ::open(newPath.c_str(), kFlags, 0666);
    if (fd < 0 && errno == EEXIST) errno = EACCES;
  }
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

int64_t SizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

// Bytes the disk takes back (a dropped or replaced file).
void GiveBack(int64_t bytes) {
  int64_t& free = TheMachine().diskFreeBytes;
  if (free >= 0) free += bytes;
}

void Forget(int handle) {
  auto& open = TheMachine().openFiles;
  open.erase(std::remove_if(open.begin(), open.end(),
                            [&](const auto& entry) { return entry.first == handle; }),
             open.end());
}

void Drop(int fd, const std::string& newPath) {
  GiveBack(SizeOf(fd));
  ::close(fd);
  ::unlink(newPath.c_str());
}

// Closes the host file; a rewritten one takes the old one's place unless a
// write failed. Returns the DOS code of a failure to put it there.
uint16_t CloseHandle(RecordFile& file) {
  if (file.handle < 0) return 0;
  const int fd = file.handle;
  Forget(fd);
  file.handle = -1;
  if (file.newPath.empty()) {
    ::close(fd);
    return 0;
  }
  const std::string newPath = std::exchange(file.newPath, std::string());
  if (file.writeFailed) {
    Drop(fd, newPath);
    return 0;
  }
  // On the disk before it replaces anything: a crash leaves the old file or
  // the whole new one.
  if (::fsync(fd) != 0) {
    Drop(fd, newPath);
    return kWriteFailed;
  }
  if (::close(fd) != 0) {
    ::unlink(newPath.c_str());
    return kWriteFailed;
  }
  struct stat old {};
  const int64_t oldBytes = ::stat(file.hostPath.c_str(), &old) == 0 ? old.st_size : 0;
  if (::rename(newPath.c_str(), file.hostPath.c_str()) != 0) {
    const int error = errno;
    ::unlink(newPath.c_str());
    return OpenError(error);
  }
  GiveBack(oldBytes);
  return 0;
}

bool Open(RecordFile& file, bool create) {
  if (Failed()) return false;
  // Reset and Rewrite of an open file start it again.
  if (const uint16_t error = CloseHandle(file)) {
    Fail(error);
    return false;
  }
  std::string path;
  bool exists = false;
  if (const uint16_t error = HostPath(file.name, path, exists)) {
    Fail(error);
    return false;
  }
  // What the name is: a file of C: (for a link in the folder, the file it
  // leads to), or something DOS cannot open.
  if (exists) {
    std::string target;
    switch (ResolveDiskEntry(TheMachine().options.disk, path, target)) {
      case DiskEntry::File:
        path = target;
        break;
      case DiskEntry::Missing:
        exists = false;  // gone since the folder was read
        break;
      case DiskEntry::NotAFile:
        Fail(kAccessDenied);
        return false;
    }
  }
  if (!create && !exists) {
    Fail(kFileNotFound);
    return false;
  }
  struct stat st {};
  // A file that cannot be written cannot be rewritten, although its folder
  // could take a new one.
  if (create && exists && ::access(path.c_str(), W_OK) != 0) {
    Fail(OpenError(errno));
    return false;
  }
  // access() lets root write anything: a file with no write permission at
  // all is read-only for every user, as DOS's read-only attribute is.
  if (create && exists && ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
    Fail(kAccessDenied);
    return false;
  }
  const std::string newPath = create ? NewPathBeside(path) : std::string();
  const int fd = create ? CreateNewFile(newPath)
                        : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Fail(OpenError(errno));
    return false;
  }
  if (!create && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);  // swapped for something else since it was looked at
    Fail(kAccessDenied);
    return false;
  }
  if (!create) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (create && exists && ::stat(path.c_str(), &st) == 0)
    ::fchmod(fd, st.st_mode & 07777);  // the old file's permissions
  file.handle = fd;
  file.writable = create;
  file.hostPath = path;
  file.newPath = newPath;
  file.writeFailed = false;
  TheMachine().openFiles.emplace_back(fd, newPath);
  return true;
}

}  // namespace

void Assign(RecordFile& file, std::string_view name) {
  file.name = std::string(name);
}

void Reset(RecordFile& file) {
  Open(file, false);
}

void Rewrite(RecordFile& file) {
  Open(file, true);
}

int32_t FileSize(RecordFile& file) {
  if (Failed()) return 0;
  if (file.handle < 0) {
    Fail(kNotOpen);
    return 0;
  }
  struct stat st {};
  if (::fstat(file.handle, &st) != 0) {
    Fail(kReadFailed);
    return 0;
  }
  return static_cast<int32_t>(st.st_size / kRecordBytes);
}

void BlockRead(RecordFile& file, void* buffer, uint16_t records) {
  if (Failed()) return;
  if (file.handle < 0) {
    Fail(kNotOpen);
    return;
  }
  const size_t want = size_t{records} * kRecordBytes;
  size_t got = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < want) {
    const ssize_t n = ::read(file.handle, out + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of the file, or a failing disk
    got += static_cast<size_t>(n);
  }
  if (got < want) Fail(kReadFailed);
}

void BlockWrite(RecordFile& file, const void* buffer, uint16_t records) {
  if (Failed()) return;
  if (file.handle < 0) {
    Fail(kNotOpen);
    return;
  }
  if (!file.writable) {
    Fail(kNotOpenForOutput);
    return;
  }
  const size_t want = size_t{records} * kRecordBytes;
  int64_t& free = TheMachine().diskFreeBytes;
  const size_t room = free < 0 ? want : std::min(want, static_cast<size_t>(free));
  size_t put = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (put < room) {
    const ssize_t n = ::write(file.handle, in + put, room - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // ENOSPC, EFBIG (a size limit), EIO: the disk took no more
    put += static_cast<size_t>(n);
  }
  if (free >= 0) free -= static_cast<int64_t>(put);
  if (put < want) {
    file.writeFailed = true;
    Fail(kWriteFailed);
  }
}

void Close(RecordFile& file) {
  if (Failed()) return;
  if (file.handle < 0) {
    Fail(kNotOpen);
    return;
  }
  if (const uint16_t error = CloseHandle(file)) Fail(error);
}

uint16_t IoResult() {
  Machine& m = TheMachine();
  const uint16_t code = m.ioResult;
  m.ioResult = 0;
  return code;
}

void RemoveLeftoverNewFiles() {
  const std::string& disk = TheMachine().options.disk;
  DIR* dir = ::opendir(disk.c_str());
  if (!dir) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string host = entry->d_name;
    constexpr std::string_view kEnd = ".new";
    if (host.size() <= 1 + kEnd.size() || host[0] != '.' ||
        host.compare(host.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
      continue;
    // Only the new file of a DOS name with an extension, as the program's
    // files have (".SONG.BNK.new"): not a user's ".profile.new".
    const std::string dosName = DosNameOf(host.substr(1, host.size() - 1 - kEnd.size()));
    if (dosName.find('.') == std::string::npos) continue;
    if (IsLeftover(DiskPath(host))) leftovers.push_back(DiskPath(host));
  }
  ::closedir(dir);
  for (const std::string& path : leftovers) ::unlink(path.c_str());
}

void CloseAllFiles() {
  for (const auto& [fd, newPath] : TheMachine().openFiles) {
    if (newPath.empty())
      ::close(fd);
    else
      Drop(fd, newPath);
  }
  TheMachine().openFiles.clear();
}

}  // namespace pc

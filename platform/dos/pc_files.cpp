// Record files: Turbo Pascal's untyped files with 128-byte records (Assign,
// Reset, Rewrite, FileSize, BlockRead, BlockWrite, Close) over the host's
// files, with DOS's result codes (IOResult). Names and drives: dos_names.h.
//
// As with {$I-}, a failed step leaves its code and every later step does
// nothing until the code has been read with IoResult.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

// The DOS code for a host error while opening or creating.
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
      return kAccessDenied;  // EACCES, EPERM, EISDIR, ETXTBSY and the rest
  }
}

// The host path of a DOS name on C:, or a DOS error; `exists` tells whether the
// directory already holds the name in some spelling.
uint16_t HostPath(const std::string& dosName, std::string& path, bool& exists) {
  DosPath parsed;
  if (const int error = ParseDosPath(dosName, false, parsed)) return static_cast<uint16_t>(error);
  const std::string host = FindHostName(".", parsed.name);
  exists = !host.empty();
  path = "./" + (exists ? host : parsed.name);
  return 0;
}

void Forget(int handle) {
  auto& open = TheMachine().openFiles;
  open.erase(std::remove(open.begin(), open.end(), handle), open.end());
}

void CloseHandle(RecordFile& file) {
  if (file.handle < 0) return;
  ::close(file.handle);
  Forget(file.handle);
  file.handle = -1;
}

bool Open(RecordFile& file, bool create) {
  if (Failed()) return false;
  CloseHandle(file);  // Reset and Rewrite of an open file start it again
  std::string path;
  bool exists = false;
  if (const uint16_t error = HostPath(file.name, path, exists)) {
    Fail(error);
    return false;
  }
  if (!create && !exists) {
    Fail(kFileNotFound);
    return false;
  }
  const int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                        : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(OpenError(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);  // a directory is no file: DOS denies the access
    Fail(kAccessDenied);
    return false;
  }
  file.handle = fd;
  file.writable = create;
  TheMachine().openFiles.push_back(fd);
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
  size_t put = 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (put < want) {
    const ssize_t n = ::write(file.handle, in + put, want - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // ENOSPC, EFBIG (a size limit), EIO: the disk took no more
    put += static_cast<size_t>(n);
  }
  if (put < want) Fail(kWriteFailed);
}

void Close(RecordFile& file) {
  if (Failed()) return;
  if (file.handle < 0) {
    Fail(kNotOpen);
    return;
  }
  CloseHandle(file);
}

uint16_t IoResult() {
  Machine& m = TheMachine();
  const uint16_t code = m.ioResult;
  m.ioResult = 0;
  return code;
}

void CloseAllFiles() {
  for (const int fd : TheMachine().openFiles) ::close(fd);
  TheMachine().openFiles.clear();
}

}  // namespace pc

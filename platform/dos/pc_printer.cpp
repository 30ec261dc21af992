// The printer on LPT1: a print file on the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/machine.h"

namespace pc {

namespace {

// The print file opened for appending, without waiting: a FIFO that nobody
// reads (or anything else that is neither a file nor a character device, such
// as a printer's port) is a printer that is not ready, not a PC that hangs.
int OpenPrinter(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool PrinterWriteLine(std::string_view text) {
  Machine& m = TheMachine();
  const int fd = OpenPrinter(m.options.printer);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, std::string(text) + "\r\n");
  ok = ::close(fd) == 0 && ok;
  if (ok && m.host) m.host->Log("print", text);
  return ok;
}

}  // namespace pc

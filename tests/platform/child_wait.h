// Waiting for a child process of a test, bounded: a child that has not ended
// when the time is up is killed, so that a stuck program fails the test that
// started it instead of holding the whole run.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace childwait {

// The child's status as waitpid gives it, after its end or after `ms`
// milliseconds and SIGKILL (then `killed` is set). -1 when `pid` is no child
// of ours.
inline int WaitOrKill(pid_t pid, int ms, bool* killed = nullptr) {
  if (killed) *killed = false;
  if (pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  if (killed) *killed = true;
  return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

}  // namespace childwait

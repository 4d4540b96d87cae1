#pragma once
// Whether a signal can be sent to a process here at all: qemu-user keeps
// the last real-time signals for itself, and kill() refuses them there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Sent, blocked, to a child of one thread, which ends at once.
inline bool SignalCanBeSent(int signalNumber) {
  pid_t child = fork();
  if (child == 0) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    _exit(kill(getpid(), signalNumber) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace testing_support

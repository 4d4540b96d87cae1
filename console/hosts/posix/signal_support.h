#pragma once
// What the terminal's and the door's signal handling share: handlers that
// only note a signal and wake a poll() through a pipe, and signal actions
// that are put back as they were found. Header-only, for the console's
// POSIX hosts and the launcher.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace console {

// `handler` with `flags`, blocking nothing more while it runs.
inline void SetSignalAction(int signalNumber, void (*handler)(int), int flags = 0,
                            struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, previous);
}

// Lets `signalNumber` through, keeping the mask it replaced in
// `previousMask` (unless nullptr).
inline void Unblock(int signalNumber, sigset_t* previousMask) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, previousMask);
}

// Ends the process by `signalNumber` with its default action, as if no
// handler had been installed, so that the parent sees how it ended;
// returns only if that action does not end the process.
inline void EndBySignal(int signalNumber) {
  SetSignalAction(signalNumber, SIG_DFL);
  Unblock(signalNumber, nullptr);
  raise(signalNumber);
}

// The pipe a handler writes a byte to, so that a poll() on its read end
// ends; both ends non-blocking, so that neither a handler nor a drain waits.
class WakePipe {
 public:
  WakePipe() {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot create a pipe");
    }
    read_ = ends[0];
    write_ = ends[1];
  }
  ~WakePipe() {
    close(read_);
    close(write_);
  }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int ReadFd() const { return read_; }
  int WriteFd() const { return write_; }

  // Async-signal-safe; `writeFd` -1 wakes nobody.
  static void Wake(int writeFd) {
    char wake = 0;
    if (writeFd >= 0 && write(writeFd, &wake, 1) < 0) {
      // A full pipe already holds a wake-up.
    }
  }
  static void Drain(int readFd) {
    char drained[64];
    while (readFd >= 0 && read(readFd, drained, sizeof drained) > 0) {
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// Every signal whose default action ends the process, SIGKILL aside, which
// nothing can catch: POSIX's, Linux's own and the real-time ones.
inline std::vector<int> TerminatingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,  SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,  SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGPROF, SIGIO,   SIGSYS,  SIGVTALRM};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
  return signals;
}

// The signals a fault in the program raises (an illegal instruction, a
// trap, abort(), a bad address, a division by zero, a refused system call).
// Ignoring one does not keep the kernel from ending the program by it.
inline bool RaisedByAFault(int signalNumber) {
  for (int fault : {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS})
    if (signalNumber == fault) return true;
  return false;
}

// Signal actions replaced while a device runs, and put back as they were.
class ReplacedActions {
 public:
  // With `keepIgnored`, a signal that the program was started with ignored
  // (nohup, a board that does not want it) stays ignored.
  void Replace(int signalNumber, void (*handler)(int), int flags = 0, bool keepIgnored = false) {
    struct sigaction previous {};
    sigaction(signalNumber, nullptr, &previous);
    if (keepIgnored && previous.sa_handler == SIG_IGN) return;
    SetSignalAction(signalNumber, handler, flags);
    previous_.emplace_back(signalNumber, previous);
  }
  // Every terminating signal not replaced so far (a fault, or a signal
  // from outside that the program gives no meaning) gets `restoreAndReraise`,
  // which puts back what the host changed and raises the signal again. It
  // runs once (SA_RESETHAND), so the raise takes the default action and the
  // parent sees the program ended by that signal. A signal from outside
  // that already has an action (ignored since the start, a profiler's
  // handler) keeps it; a fault's is caught anyway.
  //
  // Each action is swapped in one call and put back where it is kept: that
  // is a system call per signal rather than three, some sixty at every
  // start. Every signal is held meanwhile, so one that arrives in between
  // meets the action that holds after: a kept handler's, or none for one
  // kept ignored (setting it ignored again discards it).
  void CatchTheOtherEnds(void (*restoreAndReraise)(int)) {
    sigset_t all;
    sigset_t previousMask;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previousMask);
    Catch(restoreAndReraise, [](int) { return true; });
    sigprocmask(SIG_SETMASK, holding_ ? &maskBeforeHold_ : &previousMask, nullptr);
    holding_ = false;
  }
  // The same in two steps, so that a program's first picture need not wait
  // for some fifty system calls: the faults are caught at once, and every
  // other terminating signal not replaced so far is held (blocked) until
  // CatchTheOtherEnds, so that one arriving in between meets its handler
  // then instead of ending the program with the terminal left raw.
  void CatchFaultsHoldingTheRest(void (*restoreAndReraise)(int)) {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : TerminatingSignals())
      if (!RaisedByAFault(signalNumber) && !Replaced(signalNumber)) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &maskBeforeHold_);
    holding_ = true;
    Catch(restoreAndReraise, RaisedByAFault);
  }
  bool Holding() const { return holding_; }
  // A signal still held then takes the action put back.
  void PutBack() {
    for (const auto& [signalNumber, previous] : previous_)
      sigaction(signalNumber, &previous, nullptr);
    previous_.clear();
    if (holding_) sigprocmask(SIG_SETMASK, &maskBeforeHold_, nullptr);
    holding_ = false;
  }

 private:
  static bool AtDefaultAction(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
  }
  bool Replaced(int signalNumber) const {
    return std::any_of(previous_.begin(), previous_.end(),
                       [signalNumber](const auto& entry) { return entry.first == signalNumber; });
  }

  // Catches the terminating signals not replaced so far that `chosen` picks.
  template <typename Choice>
  void Catch(void (*restoreAndReraise)(int), Choice chosen) {
    std::vector<int> signals = TerminatingSignals();
    previous_.reserve(previous_.size() + signals.size());
    for (int signalNumber : signals) {
      if (!chosen(signalNumber) || Replaced(signalNumber)) continue;
      struct sigaction previous {};
      SetSignalAction(signalNumber, restoreAndReraise, SA_RESETHAND | SA_NODEFER, &previous);
      if (RaisedByAFault(signalNumber) || AtDefaultAction(previous)) {
        previous_.emplace_back(signalNumber, previous);
      } else {
        sigaction(signalNumber, &previous, nullptr);
      }
    }
  }

  std::vector<std::pair<int, struct sigaction>> previous_;
  // Whether CatchFaultsHoldingTheRest holds signals, and the mask before.
  bool holding_ = false;
  sigset_t maskBeforeHold_{};
};

}  // namespace console

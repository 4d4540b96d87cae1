#include "door_signals.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace console {
namespace {

struct SignalState {
  std::atomic<bool> breakKey{false};
  std::atomic<bool> timeUp{false};
  std::atomic<int> endSignal{0};
  std::atomic<int> wakeFd{-1};
  std::atomic<int> crashFd{-1};
  std::atomic<int> crashFlags{0};
};

SignalState signalState;

constexpr std::array<int, 5> kNotedSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM};
constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};
constexpr std::array<int, 4> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void Wake() {
  int wakeFd = signalState.wakeFd;
  char wake = 0;
  if (wakeFd >= 0 && write(wakeFd, &wake, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
}

void NoteSignal(int signalNumber) {
  int savedErrno = errno;
  if (signalNumber == SIGINT) {
    signalState.breakKey = true;
  } else if (signalNumber == SIGALRM) {
    signalState.timeUp = true;
  } else {
    // The first terminating signal is the one the program ends by.
    int none = 0;
    signalState.endSignal.compare_exchange_strong(none, signalNumber);
  }
  Wake();
  errno = savedErrno;
}

// Only async-signal-safe calls. The handler was reset to the default action
// on entry, so the raise ends the process.
void RestoreAndReraise(int signalNumber) {
  int fd = signalState.crashFd;
  if (fd >= 0) fcntl(fd, F_SETFL, signalState.crashFlags.load());
  raise(signalNumber);
}

void SetAction(int signalNumber, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, previous);
}

void StartTimer(std::chrono::milliseconds limit) {
  if (limit <= std::chrono::milliseconds::zero()) {
    signalState.timeUp = true;
    Wake();
    return;
  }
  itimerval timer{};
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
  timer.it_value.tv_sec = static_cast<time_t>(seconds.count());
  timer.it_value.tv_usec = static_cast<suseconds_t>((limit - seconds).count() * 1000);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void StopTimer() {
  itimerval stopped{};
  setitimer(ITIMER_REAL, &stopped, nullptr);
}

}  // namespace

DoorSignals::DoorSignals(std::chrono::milliseconds timeLimit) {
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create a pipe");
  }
  wakeRead_ = ends[0];
  wakeWrite_ = ends[1];
  signalState.breakKey = false;
  signalState.timeUp = false;
  signalState.endSignal = 0;
  signalState.wakeFd = wakeWrite_;
  // No SA_RESTART: a wait on the outside world returns with EINTR.
  std::size_t slot = 0;
  for (int signalNumber : kNotedSignals) {
    struct sigaction& previous = previousActions_[slot++];
    sigaction(signalNumber, nullptr, &previous);
    // A signal the board started the door with ignored stays ignored.
    if (previous.sa_handler == SIG_IGN && signalNumber != SIGALRM) continue;
    SetAction(signalNumber, NoteSignal, 0, nullptr);
  }
  for (int signalNumber : kIgnoredSignals) {
    SetAction(signalNumber, SIG_IGN, 0, &previousActions_[slot++]);
  }
  for (int signalNumber : kCrashSignals) {
    SetAction(signalNumber, RestoreAndReraise, SA_RESETHAND | SA_NODEFER,
              &previousActions_[slot++]);
  }
  sigset_t noted;
  sigemptyset(&noted);
  for (int signalNumber : kNotedSignals) sigaddset(&noted, signalNumber);
  sigprocmask(SIG_UNBLOCK, &noted, &previousMask_);
  StartTimer(timeLimit);
}

DoorSignals::~DoorSignals() {
  // The timer first: its signal must not meet the default action.
  StopTimer();
  sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
  std::size_t slot = 0;
  for (int signalNumber : kNotedSignals)
    sigaction(signalNumber, &previousActions_[slot++], nullptr);
  for (int signalNumber : kIgnoredSignals) {
    sigaction(signalNumber, &previousActions_[slot++], nullptr);
  }
  for (int signalNumber : kCrashSignals)
    sigaction(signalNumber, &previousActions_[slot++], nullptr);
  signalState.crashFd = -1;
  signalState.wakeFd = -1;
  close(wakeRead_);
  close(wakeWrite_);
}

DoorSignals::Notes DoorSignals::Take() {
  // Drain first: a signal after the drain leaves its wake-up for the next
  // wait, so none is lost.
  char drained[64];
  while (read(wakeRead_, drained, sizeof drained) > 0) {
  }
  Notes notes;
  notes.breakKey = signalState.breakKey.exchange(false);
  // The time limit stays up once it is.
  notes.timeUp = signalState.timeUp;
  notes.endSignal = signalState.endSignal.exchange(0);
  return notes;
}

bool DoorSignals::EndAsked() const { return signalState.timeUp || signalState.endSignal != 0; }

bool DoorSignals::AnyNoted() const { return EndAsked() || signalState.breakKey; }

int DoorSignals::PendingEndSignal() const { return signalState.endSignal; }

void DoorSignals::RestoreOnCrash(int fd, int flags) {
  signalState.crashFd = -1;
  signalState.crashFlags = flags;
  signalState.crashFd = fd;
}

}  // namespace console

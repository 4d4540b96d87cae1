#include "door_signals.h"

#include <fcntl.h>
#include <sys/time.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace console {
namespace {

struct SignalState {
  std::atomic<bool> breakKey{false};
  std::atomic<bool> timeUp{false};
  std::atomic<int> endSignal{0};
  std::atomic<int> wakeFd{-1};
  std::atomic<int> crashFd{-1};
  std::atomic<int> crashFlags{0};
  std::atomic<int> crashTerminalFd{-1};
  termios crashSettings{};  // written while crashTerminalFd is -1
};

SignalState signalState;

constexpr std::array<int, 5> kNotedSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM};
constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};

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
  WakePipe::Wake(signalState.wakeFd);
  errno = savedErrno;
}

// Only async-signal-safe calls. The handler was reset to the default action
// on entry, so the raise ends the process.
void RestoreAndReraise(int signalNumber) {
  int fd = signalState.crashFd;
  if (fd >= 0) fcntl(fd, F_SETFL, signalState.crashFlags.load());
  int terminalFd = signalState.crashTerminalFd;
  if (terminalFd >= 0) tcsetattr(terminalFd, TCSANOW, &signalState.crashSettings);
  raise(signalNumber);
}

void StartTimer(std::chrono::milliseconds limit) {
  if (limit <= std::chrono::milliseconds::zero()) {
    signalState.timeUp = true;
    WakePipe::Wake(signalState.wakeFd);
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
  signalState.breakKey = false;
  signalState.timeUp = false;
  signalState.endSignal = 0;
  signalState.wakeFd = wake_.WriteFd();
  // No SA_RESTART: a wait on the outside world returns with EINTR. A
  // signal the board started the door with ignored stays ignored; the
  // door's own timer is always heard.
  for (int signalNumber : kNotedSignals)
    actions_.Replace(signalNumber, NoteSignal, 0, signalNumber != SIGALRM);
  for (int signalNumber : kIgnoredSignals) actions_.Replace(signalNumber, SIG_IGN);
  // Crashes, and signals from the board that mean nothing to a door,
  // restore the connection and end the program by themselves.
  actions_.CatchTheOtherEnds(RestoreAndReraise);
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
  actions_.PutBack();
  signalState.crashFd = -1;
  signalState.crashTerminalFd = -1;
  signalState.wakeFd = -1;
}

DoorSignals::Notes DoorSignals::Take() {
  // Drain first: a signal after the drain leaves its wake-up for the next
  // wait, so none is lost.
  WakePipe::Drain(wake_.ReadFd());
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

void DoorSignals::RestoreTerminalOnCrash(int fd, const termios& settings) {
  signalState.crashTerminalFd = -1;
  signalState.crashSettings = settings;
  signalState.crashTerminalFd = fd;
}

}  // namespace console

#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "raw_mode.h"
#include "renderer.h"
#include "write_all.h"

namespace console {
namespace {

// The only state signal handlers may reach: lock-free flags, the write end
// of the wake-up pipe, and what the crash path needs to restore the
// terminal on its own.
struct SignalState {
  std::atomic<bool> breakKey{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> stopAsked{false};
  std::atomic<bool> continued{false};
  std::atomic<int> endSignal{0};
  std::atomic<int> wakeFd{-1};
  std::atomic<int> crashInputFd{-1};
  std::atomic<int> crashOutputFd{-1};
  // Both written while crashInputFd is -1.
  termios crashSettings{};
  int crashOutputFlags = 0;
};

SignalState signalState;

constexpr std::array<int, 7> kNotedSignals = {SIGINT,  SIGWINCH, SIGTSTP, SIGCONT,
                                              SIGTERM, SIGHUP,   SIGQUIT};
// A file-size limit is a full disk: the write fails with EFBIG instead of
// the process being killed.
constexpr std::array<int, 1> kIgnoredSignals = {SIGXFSZ};
// Signals that end or stop the program: one that was ignored when the
// program started (nohup, a background job of a shell without job
// control) stays ignored, as a well-behaved Unix program leaves it.
constexpr std::array<int, 5> kKeptWhenIgnored = {SIGINT, SIGTSTP, SIGTERM, SIGHUP, SIGQUIT};

void NoteSignal(int signalNumber) {
  int savedErrno = errno;
  switch (signalNumber) {
    case SIGINT:
      signalState.breakKey = true;
      break;
    case SIGWINCH:
      signalState.resized = true;
      break;
    case SIGTSTP:
      signalState.stopAsked = true;
      break;
    case SIGCONT:
      signalState.continued = true;
      break;
    default: {
      // The first terminating signal is the one the program ends by.
      int none = 0;
      signalState.endSignal.compare_exchange_strong(none, signalNumber);
      break;
    }
  }
  WakePipe::Wake(signalState.wakeFd);
  errno = savedErrno;
}

// Only async-signal-safe calls: write, fcntl, tcsetattr, raise. The handler
// was reset to the default action on entry, so the raise ends the process.
void RestoreAndReraise(int signalNumber) {
  int inputFd = signalState.crashInputFd;
  int outputFd = signalState.crashOutputFd;
  if (inputFd >= 0) {
    // The output is still non-blocking: a stalled terminal does not hold
    // the crash up, it just misses the restore string.
    std::string_view restore = Renderer::EmergencyRestore();
    if (write(outputFd, restore.data(), restore.size()) < 0) {
      // Nothing more can be done for a terminal that is gone.
    }
    fcntl(outputFd, F_SETFL, signalState.crashOutputFlags);
    tcsetattr(inputFd, TCSANOW, &signalState.crashSettings);
  }
  raise(signalNumber);
}

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

bool KeptWhenIgnored(int signalNumber) {
  return std::find(kKeptWhenIgnored.begin(), kKeptWhenIgnored.end(), signalNumber) !=
         kKeptWhenIgnored.end();
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    return std::make_unique<Terminal>(STDIN_FILENO, STDOUT_FILENO, false);
  }
  // Non-blocking, so that a line without carrier cannot hold the open up.
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<Terminal>(fd, fd, true);
}

Terminal::Terminal(int inputFd, int outputFd, bool ownsDescriptors)
    : inputFd_(inputFd), outputFd_(outputFd), ownsDescriptors_(ownsDescriptors) {}

Terminal::~Terminal() {
  Restore();
  if (!ownsDescriptors_) return;
  close(inputFd_);
  if (outputFd_ != inputFd_) close(outputFd_);
}

void Terminal::EnterRawMode() {
  if (!raw_) {
    termios settings{};
    if (tcgetattr(inputFd_, &settings) != 0) ThrowSystemError("cannot read the terminal settings");
    original_ = settings;
    outputFlags_ = fcntl(outputFd_, F_GETFL);
    if (outputFlags_ < 0) ThrowSystemError("cannot read the terminal's file status flags");
  }
  InstallSignalHandlers();
  // The crash path restores what Restore would.
  signalState.crashInputFd = -1;
  signalState.crashSettings = *original_;
  signalState.crashOutputFlags = outputFlags_;
  signalState.crashInputFd = inputFd_;
  // Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-V and CR reach the program as the
  // bytes typed. Output processing stays: every move is an explicit
  // sequence, and the shell's own output after a stop must look right.
  termios raw = RawSettings(*original_, OutputProcessing::kKept);
  if (SetTerminalSettings(inputFd_, raw) != 0)
    ThrowSystemError("cannot set the terminal to raw mode");
  raw_ = true;
  // Output that waits, waits in poll(), where a terminating signal ends it.
  if (fcntl(outputFd_, F_SETFL, outputFlags_ | O_NONBLOCK) != 0)
    ThrowSystemError("cannot make the terminal output non-blocking");
  // Input and output mostly share one open file description (a shell
  // opens the terminal once), and then the input does not block either.
  int inputFlags = fcntl(inputFd_, F_GETFL);
  inputNonBlocking_ = inputFlags >= 0 && (inputFlags & O_NONBLOCK) != 0;
}

void Terminal::Restore() {
  // Settings first: a signal in between is still only noted.
  LeaveRawMode();
  RemoveSignalHandlers();
}

void Terminal::LeaveRawMode() {
  if (!raw_) return;
  raw_ = false;
  inputNonBlocking_ = false;
  // The output shares its open file description with the shell, which
  // expects it blocking. A terminal that is gone cannot be restored;
  // nothing else to do then.
  fcntl(outputFd_, F_SETFL, outputFlags_);
  SetTerminalSettings(inputFd_, *original_);
}

void Terminal::Stop() {
  LeaveRawMode();
  struct sigaction ours {};
  SetSignalAction(SIGTSTP, SIG_DFL, 0, &ours);
  sigset_t previousMask;
  Unblock(SIGTSTP, &previousMask);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

TerminalSize Terminal::Size() const {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

TerminalWrite Terminal::Write(std::string_view& bytes, Waiting waiting) {
  auto giveUp = [waiting] {
    return waiting == Waiting::kNever || signalState.endSignal.load() != 0;
  };
  switch (WriteAll(outputFd_, bytes, WakeFd(), giveUp)) {
    case WriteOutcome::kWritten:
      return TerminalWrite::kWritten;
    case WriteOutcome::kGaveUp:
      return TerminalWrite::kGaveUp;
    case WriteOutcome::kFailed:
      break;
  }
  return TerminalWrite::kGone;
}

void Terminal::DropQueuedOutput() { tcflush(outputFd_, TCOFLUSH); }

InputState Terminal::ReadAvailable(std::string& bytes, std::size_t most) {
  return console::ReadAvailable(inputFd_, bytes, most, inputNonBlocking_);
}

void Terminal::Wait(std::optional<std::chrono::milliseconds> timeout) {
  // A write that waited may have drained the wake-ups of signals noted
  // since the last look; their flags still stand.
  if (signalState.breakKey || signalState.resized || signalState.stopAsked ||
      signalState.continued || signalState.endSignal != 0) {
    return;
  }
  // A descriptor of -1 (no handlers yet) is skipped by poll.
  pollfd watched[2] = {{inputFd_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  int milliseconds = timeout ? static_cast<int>(timeout->count()) : -1;
  // EINTR needs nothing: the caller looks at the input and signals anyway.
  poll(watched, 2, milliseconds);
  // Drained here, where the pipe is known to hold a wake-up, rather than on
  // every look at the signals: that is a system call fewer between a key
  // and its echo. A handler sets its flag before it writes the pipe, and
  // the caller looks at the flags after this, so no signal is lost.
  if ((watched[1].revents & POLLIN) != 0) WakePipe::Drain(WakeFd());
}

SignalNotes Terminal::TakeSignals() {
  SignalNotes notes;
  notes.breakKey = signalState.breakKey.exchange(false);
  notes.resized = signalState.resized.exchange(false);
  notes.stopAsked = signalState.stopAsked.exchange(false);
  notes.continued = signalState.continued.exchange(false);
  notes.endSignal = signalState.endSignal.exchange(0);
  return notes;
}

int Terminal::PendingEndSignal() const { return signalState.endSignal; }

void Terminal::InstallSignalHandlers() {
  if (handlersInstalled_) return;
  if (!wake_) wake_.emplace();
  // Notes left from an earlier terminal belong to nobody now.
  TakeSignals();
  signalState.wakeFd = wake_->WriteFd();
  signalState.crashOutputFd = outputFd_;

  // No SA_RESTART: a system call that waits on the outside world returns
  // with EINTR for a signal instead of going on waiting.
  for (int signalNumber : kNotedSignals)
    actions_.Replace(signalNumber, NoteSignal, 0, KeptWhenIgnored(signalNumber));
  for (int signalNumber : kIgnoredSignals) actions_.Replace(signalNumber, SIG_IGN);
  // Crashes, and signals from outside that mean nothing here (SIGUSR1,
  // SIGALRM, SIGPIPE ...), restore the terminal and end the program by
  // themselves: the crashes from here on, the others once the first
  // picture is out (CatchTheOtherEnds), held until then.
  actions_.CatchFaultsHoldingTheRest(RestoreAndReraise);
  handlersInstalled_ = true;
}

void Terminal::CatchTheOtherEnds() {
  if (actions_.Holding()) actions_.CatchTheOtherEnds(RestoreAndReraise);
}

void Terminal::RemoveSignalHandlers() {
  if (!handlersInstalled_) return;
  handlersInstalled_ = false;
  actions_.PutBack();
  signalState.crashInputFd = -1;
  signalState.crashOutputFd = -1;
  signalState.wakeFd = -1;
}

}  // namespace console

#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "renderer.h"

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
  termios crashSettings{};  // written before crashInputFd is set
};

SignalState signalState;

constexpr std::array<int, 7> kNotedSignals = {SIGINT,  SIGWINCH, SIGTSTP, SIGCONT,
                                              SIGTERM, SIGHUP,   SIGQUIT};
constexpr std::array<int, 4> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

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
    default:
      signalState.endSignal = signalNumber;
      break;
  }
  int wakeFd = signalState.wakeFd;
  char wake = 0;
  if (wakeFd >= 0 && write(wakeFd, &wake, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

// Only async-signal-safe calls: write, tcsetattr, raise. The handler was
// reset to the default action on entry, so the raise ends the process.
void RestoreAndReraise(int signalNumber) {
  int inputFd = signalState.crashInputFd;
  int outputFd = signalState.crashOutputFd;
  if (inputFd >= 0) {
    std::string_view restore = Renderer::EmergencyRestore();
    if (write(outputFd, restore.data(), restore.size()) < 0) {
      // Nothing more can be done for a terminal that is gone.
    }
    tcsetattr(inputFd, TCSANOW, &signalState.crashSettings);
  }
  raise(signalNumber);
}

void ClearFlags(tcflag_t& flags, tcflag_t mask) { flags &= ~mask; }

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

bool WaitWritable(int fd) {
  pollfd writable{fd, POLLOUT, 0};
  while (poll(&writable, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (writable.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    return std::make_unique<Terminal>(STDIN_FILENO, STDOUT_FILENO, false);
  }
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<Terminal>(fd, fd, true);
}

Terminal::Terminal(int inputFd, int outputFd, bool ownsDescriptors)
    : inputFd_(inputFd), outputFd_(outputFd), ownsDescriptors_(ownsDescriptors) {}

Terminal::~Terminal() {
  Restore();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
  if (!ownsDescriptors_) return;
  close(inputFd_);
  if (outputFd_ != inputFd_) close(outputFd_);
}

void Terminal::EnterRawMode() {
  if (!original_) {
    termios settings{};
    if (tcgetattr(inputFd_, &settings) != 0) ThrowSystemError("cannot read the terminal settings");
    original_ = settings;
  }
  InstallSignalHandlers();
  termios raw = *original_;
  // Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-V and CR reach the program as the
  // bytes typed. Output processing stays: every move is an explicit
  // sequence, and the shell's own output after a stop must look right.
  ClearFlags(raw.c_iflag, BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  ClearFlags(raw.c_lflag, ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(inputFd_, TCSANOW, &raw) != 0)
    ThrowSystemError("cannot set the terminal to raw mode");
  raw_ = true;
}

void Terminal::Restore() {
  RemoveSignalHandlers();
  if (!raw_) return;
  raw_ = false;
  // A terminal that is gone cannot be restored; nothing else to do then.
  tcsetattr(inputFd_, TCSANOW, &*original_);
}

void Terminal::Stop() {
  if (raw_) {
    tcsetattr(inputFd_, TCSANOW, &*original_);
    raw_ = false;
  }
  raise(SIGSTOP);
}

TerminalSize Terminal::Size() const {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

bool Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(outputFd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(outputFd_)) return false;
    } else {
      return false;
    }
  }
  return true;
}

InputState Terminal::ReadAvailable(std::string& bytes) {
  // Bounded, so that a flood of input cannot keep the program from drawing.
  constexpr std::size_t kMostPerCall = 1 << 16;
  char chunk[4096];
  std::size_t taken = 0;
  while (taken < kMostPerCall) {
    pollfd readable{inputFd_, POLLIN, 0};
    int ready = poll(&readable, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return InputState::kHungUp;
    if (ready == 0) return InputState::kOpen;
    if ((readable.revents & POLLIN) == 0) return InputState::kHungUp;
    ssize_t got = read(inputFd_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return InputState::kHungUp;  // end of file or EIO: the terminal is gone
    bytes.append(chunk, static_cast<std::size_t>(got));
    taken += static_cast<std::size_t>(got);
  }
  return InputState::kOpen;
}

void Terminal::Wait(std::optional<std::chrono::milliseconds> timeout) {
  // A descriptor of -1 (no handlers yet) is skipped by poll.
  pollfd watched[2] = {{inputFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int milliseconds = timeout ? static_cast<int>(timeout->count()) : -1;
  // EINTR needs nothing: the caller looks at the input and signals anyway.
  poll(watched, 2, milliseconds);
}

SignalNotes Terminal::TakeSignals() {
  // Drain first: a signal after the drain leaves its wake-up for the next
  // Wait, so none is lost.
  char drained[64];
  while (wakeRead_ >= 0 && read(wakeRead_, drained, sizeof drained) > 0) {
  }
  SignalNotes notes;
  notes.breakKey = signalState.breakKey.exchange(false);
  notes.resized = signalState.resized.exchange(false);
  notes.stopAsked = signalState.stopAsked.exchange(false);
  notes.continued = signalState.continued.exchange(false);
  notes.endSignal = signalState.endSignal.exchange(0);
  return notes;
}

void Terminal::InstallSignalHandlers() {
  if (handlersInstalled_) return;
  if (wakeRead_ < 0) {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) ThrowSystemError("cannot create a pipe");
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
  }
  // Notes left from an earlier terminal belong to nobody now.
  TakeSignals();
  signalState.wakeFd = wakeWrite_;
  signalState.crashSettings = *original_;
  signalState.crashOutputFd = outputFd_;
  signalState.crashInputFd = inputFd_;

  struct sigaction noted {};
  noted.sa_handler = NoteSignal;
  sigemptyset(&noted.sa_mask);
  noted.sa_flags = SA_RESTART;
  struct sigaction crash {};
  crash.sa_handler = RestoreAndReraise;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  std::size_t slot = 0;
  for (int signalNumber : kNotedSignals) sigaction(signalNumber, &noted, &previousActions_[slot++]);
  for (int signalNumber : kCrashSignals) sigaction(signalNumber, &crash, &previousActions_[slot++]);
  handlersInstalled_ = true;
}

void Terminal::RemoveSignalHandlers() {
  if (!handlersInstalled_) return;
  handlersInstalled_ = false;
  std::size_t slot = 0;
  for (int signalNumber : kNotedSignals)
    sigaction(signalNumber, &previousActions_[slot++], nullptr);
  for (int signalNumber : kCrashSignals)
    sigaction(signalNumber, &previousActions_[slot++], nullptr);
  signalState.crashInputFd = -1;
  signalState.crashOutputFd = -1;
  signalState.wakeFd = -1;
}

}  // namespace console

#include "descriptor_link.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "raw_mode.h"
#include "read_available.h"
#include "write_all.h"

namespace console {
namespace {

// The one of the connection's descriptors that is a terminal, or -1.
int TerminalOf(int inputFd, int outputFd) {
  if (isatty(inputFd)) return inputFd;
  return isatty(outputFd) ? outputFd : -1;
}

// Whether the caller is gone: poll() says so even with input unread, so
// that a flood in the connection does not hold up the end.
bool HungUp(int fd) {
  pollfd watched{fd, POLLRDHUP, 0};
  if (poll(&watched, 1, 0) < 0) return errno != EINTR;
  return (watched.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

DescriptorLink::DescriptorLink(int inputFd, int outputFd, std::chrono::milliseconds timeLimit)
    : signals_(timeLimit),
      inputFd_(inputFd),
      outputFd_(outputFd),
      outputFlags_(fcntl(outputFd, F_GETFL)) {
  if (outputFlags_ < 0) ThrowSystemError("cannot read the connection's file status flags");
  signals_.RestoreOnCrash(outputFd_, outputFlags_);
  EnterRawMode();
  // Output that waits, waits in poll(), where the time limit and the
  // terminating signals end it.
  if (fcntl(outputFd_, F_SETFL, outputFlags_ | O_NONBLOCK) != 0) {
    ThrowSystemError("cannot make the connection non-blocking");
  }
}

DescriptorLink::~DescriptorLink() {
  // The board goes on with the connection after the door. A terminal
  // that is gone cannot be restored; nothing else to do then.
  fcntl(outputFd_, F_SETFL, outputFlags_);
  if (terminalFd_ >= 0) SetTerminalSettings(terminalFd_, terminalSettings_);
}

// A board that runs the door on a pseudo-terminal leaves it in line mode:
// keys would arrive only after Enter, echoed by the terminal itself, and
// CR would arrive as LF. The settings are kept before anything changes so
// that every way out (a crash too) puts them back.
void DescriptorLink::EnterRawMode() {
  int fd = TerminalOf(inputFd_, outputFd_);
  if (fd < 0) return;
  if (tcgetattr(fd, &terminalSettings_) != 0) ThrowSystemError("cannot read the terminal settings");
  signals_.RestoreTerminalOnCrash(fd, terminalSettings_);
  terminalFd_ = fd;
  if (SetTerminalSettings(fd, RawSettings(terminalSettings_, OutputProcessing::kCleared)) != 0) {
    ThrowSystemError("cannot set the terminal to raw mode");
  }
}

bool DescriptorLink::Read(std::string& bytes, std::size_t most) {
  return !HungUp(inputFd_) &&
         (most == 0 || console::ReadAvailable(inputFd_, bytes, most) != InputState::kHungUp);
}

bool DescriptorLink::Send(std::string_view bytes, bool ending) {
  auto giveUp = [this, ending] { return ending || signals_.EndAsked(); };
  return WriteAll(outputFd_, bytes, signals_.WakeFd(), giveUp) != WriteOutcome::kFailed;
}

void DescriptorLink::Wait(bool forInput, std::optional<std::chrono::milliseconds> timeout) {
  short events = forInput ? POLLIN | POLLRDHUP : POLLRDHUP;
  pollfd watched[2] = {{inputFd_, events, 0}, {signals_.WakeFd(), POLLIN, 0}};
  // EINTR needs nothing: the session looks at the input and the notes anyway.
  poll(watched, 2, timeout ? static_cast<int>(timeout->count()) : -1);
}

DoorNotes DescriptorLink::TakeNotes() {
  DoorSignals::Notes notes = signals_.Take();
  return {notes.breakKey, notes.timeUp, notes.endSignal};
}

}  // namespace console

#include "door_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <utility>

#include "console.h"
#include "raw_mode.h"
#include "read_available.h"
#include "write_all.h"

namespace console {
namespace {

using std::chrono::milliseconds;

// Row 25 and a new line: the picture moves up a row, as on a terminal of
// 25 rows, and the line stands below it.
constexpr std::string_view kBelowThePicture = "\x1b[25;1H\r\n";
// What one look for a key in the pause after that line reads at most.
constexpr std::size_t kPauseReadBytes = 4096;

// The one of the connection's descriptors that is a terminal, or -1.
int TerminalOf(const DoorLink& link) {
  if (isatty(link.inputFd)) return link.inputFd;
  return isatty(link.outputFd) ? link.outputFd : -1;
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

OutputProfile DoorDevice::CallerProfile() {
  OutputProfile profile;
  profile.encoding = Encoding::kCp437;
  profile.blink = BlinkMode::kTerminal;
  return profile;
}

DoorDevice::DoorDevice(DoorLink link, DoorLimits limits, int timeUpStatus,
                       std::function<DoorClock::time_point()> now)
    : signals_(limits.time),
      link_(link),
      outputFlags_(fcntl(link.outputFd, F_GETFL)),
      timeUpStatus_(timeUpStatus),
      now_(std::move(now)),
      idle_(limits.idle, now_()),
      linePause_(limits.linePause),
      renderer_(CallerProfile()),
      keys_(InputEncoding::kCp437) {
  if (outputFlags_ < 0) ThrowSystemError("cannot read the connection's file status flags");
  // The caller's terminal is the picture's size: nothing to ask.
  renderer_.SetTerminalSize(Screen::kRows, Screen::kColumns);
  signals_.RestoreOnCrash(link_.outputFd, outputFlags_);
  EnterRawMode();
  // Output that waits, waits in poll(), where the time limit and the
  // terminating signals end it.
  if (fcntl(link_.outputFd, F_SETFL, outputFlags_ | O_NONBLOCK) != 0) {
    ThrowSystemError("cannot make the connection non-blocking");
  }
}

DoorDevice::~DoorDevice() {
  Close();
  // The board goes on with the connection after the door. A terminal
  // that is gone cannot be restored; nothing else to do then.
  fcntl(link_.outputFd, F_SETFL, outputFlags_);
  if (terminalFd_ >= 0) SetTerminalSettings(terminalFd_, terminalSettings_);
}

// A board that runs the door on a pseudo-terminal leaves it in line mode:
// keys would arrive only after Enter, echoed by the terminal itself, and
// CR would arrive as LF. The settings are kept before anything changes so
// that every way out (a crash too) puts them back.
void DoorDevice::EnterRawMode() {
  int fd = TerminalOf(link_);
  if (fd < 0) return;
  if (tcgetattr(fd, &terminalSettings_) != 0) ThrowSystemError("cannot read the terminal settings");
  signals_.RestoreTerminalOnCrash(fd, terminalSettings_);
  terminalFd_ = fd;
  if (SetTerminalSettings(fd, RawSettings(terminalSettings_, OutputProcessing::kCleared)) != 0) {
    ThrowSystemError("cannot set the terminal to raw mode");
  }
}

void DoorDevice::Present(const Screen& screen) {
  shown_ = screen;
  if (!started_) Start();
  std::string frame;
  renderer_.Present(screen, frame);
  SendData(frame);
}

void DoorDevice::Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) {
  for (;;) {
    if (lost_) EndByHangUp();
    std::size_t room = keys_.HasWaiting() ? 0 : RoomToRead(keys);
    // With plenty of presses waiting and no signal noted there is nothing
    // to do: a flood is taken at the program's pace, with no system call
    // per press.
    if (!wait && room == 0 && !signals_.AnyNoted()) {
      keys_.MoveInto(keys, breakPressed, kMostWaitingPresses);
      return;
    }
    bool arrived = ActOnSignals(breakPressed);
    ReadInput(room);
    if (idle_.IsUp(now_())) End(timeUpStatus_, kIdleLine);
    arrived = keys_.MoveInto(keys, breakPressed, kMostWaitingPresses) || arrived;
    if (arrived || !wait) return;
    Wait(room > 0);
  }
}

void DoorDevice::Close() {
  if (closed_) return;
  closed_ = true;
  std::string out;
  if (started_ && shown_) renderer_.Finish(*shown_, out);
  if (!lastLine_.empty()) out += std::string(kBelowThePicture) + lastLine_;
  SendData(out);
  if (!lastLine_.empty()) LetTheLineBeRead();
}

void DoorDevice::Start() {
  started_ = true;
  if (link_.telnet == TelnetUse::kFull) SendRaw(telnet_.Greeting());
  std::string frame;
  renderer_.Start(frame);
  SendData(frame);
}

void DoorDevice::SendData(std::string_view bytes) {
  if (link_.telnet == TelnetUse::kOff) {
    SendRaw(bytes);
  } else {
    SendRaw(TelnetEscaped(bytes));
  }
}

void DoorDevice::SendRaw(std::string_view bytes) {
  if (bytes.empty() || lost_) return;
  auto giveUp = [this] { return ending_ || signals_.EndAsked(); };
  // Given up, the rest is dropped: the program is about to end.
  if (WriteAll(link_.outputFd, bytes, signals_.WakeFd(), giveUp) == WriteOutcome::kFailed) {
    lost_ = true;
  }
}

bool DoorDevice::ActOnSignals(bool& breakPressed) {
  DoorSignals::Notes notes = signals_.Take();
  if (notes.endSignal != 0) {
    endSignal_ = notes.endSignal;
    End(128 + notes.endSignal, "");
  }
  if (notes.timeUp) End(timeUpStatus_, kTimeUpLine);
  if (notes.breakKey) breakPressed = true;
  return notes.breakKey;
}

void DoorDevice::ReadInput(std::size_t room) {
  std::string typed;
  if (!ReadTyped(room, typed)) EndByHangUp();
  if (typed.empty()) return;
  idle_.KeyArrived(now_());
  keys_.Feed(typed);
}

bool DoorDevice::ReadTyped(std::size_t room, std::string& typed) {
  std::string bytes;
  // End of input, a reset or an error: the caller has hung up.
  if (HungUp(link_.inputFd) ||
      (room > 0 && console::ReadAvailable(link_.inputFd, bytes, room) == InputState::kHungUp)) {
    return false;
  }
  if (bytes.empty()) return true;
  std::string data;
  if (link_.telnet == TelnetUse::kOff) {
    data = std::move(bytes);
  } else {
    std::string replies;
    telnet_.Feed(bytes, data, replies);
    SendRaw(replies);
  }
  enters_.Feed(data, typed);
  return true;
}

// Boards clear the screen as soon as a door ends: the line waits a moment
// for the caller, who may end the wait with a key. A caller who has gone,
// or a board that ends the door, does not wait.
void DoorDevice::LetTheLineBeRead() {
  auto deadline = now_() + linePause_;
  for (;;) {
    auto left = std::chrono::ceil<milliseconds>(deadline - now_());
    if (lost_ || left <= milliseconds::zero()) return;
    std::string typed;
    if (!ReadTyped(kPauseReadBytes, typed) || !typed.empty()) return;
    DoorSignals::Notes notes = signals_.Take();
    if (notes.endSignal != 0) endSignal_ = notes.endSignal;
    if (notes.endSignal != 0 || notes.breakKey) return;
    pollfd watched[2] = {{link_.inputFd, POLLIN | POLLRDHUP, 0}, {signals_.WakeFd(), POLLIN, 0}};
    poll(watched, 2, static_cast<int>(left.count()));
  }
}

void DoorDevice::Wait(bool forInput) {
  // A write that waited may have drained the wake-ups of signals noted
  // since the last look; their flags still stand.
  if (signals_.AnyNoted()) return;
  std::optional<milliseconds> timeout = keys_.WaitTimeout();
  std::optional<milliseconds> idleLeft = idle_.Left(now_());
  if (!timeout || (idleLeft && *idleLeft < *timeout)) timeout = idleLeft;
  // With no room for input only a hang-up or a signal ends the wait.
  short events = forInput ? POLLIN : POLLRDHUP;
  pollfd watched[2] = {{link_.inputFd, events, 0}, {signals_.WakeFd(), POLLIN, 0}};
  // EINTR needs nothing: the caller looks at the input and signals anyway.
  poll(watched, 2, timeout ? static_cast<int>(timeout->count()) : -1);
}

// On a terminal a hang-up is one behaviour however it shows, as on the
// local terminal: the end of input alone (the board may have started the
// door with SIGHUP ignored) ends the program as the kernel's SIGHUP does.
void DoorDevice::EndByHangUp() {
  lost_ = true;
  if (terminalFd_ < 0) End(kHangUpStatus, "");
  endSignal_ = SIGHUP;
  End(128 + SIGHUP, "");
}

void DoorDevice::End(int status, std::string_view lineToCaller) {
  ending_ = true;
  lastLine_ = lineToCaller;
  throw ProgramEnd(status);
}

}  // namespace console

#include "door_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "console.h"
#include "read_available.h"
#include "write_all.h"

namespace console {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kTimeUpLine = "Your time on the board is up.";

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

DoorDevice::DoorDevice(DoorLink link, milliseconds timeLimit, int timeUpStatus)
    : signals_(timeLimit),
      link_(link),
      outputFlags_(fcntl(link.outputFd, F_GETFL)),
      timeUpStatus_(timeUpStatus),
      renderer_(CallerProfile()),
      keys_(InputEncoding::kCp437) {
  if (outputFlags_ < 0) ThrowSystemError("cannot read the connection's file status flags");
  // The caller's terminal is the picture's size: nothing to ask.
  renderer_.SetTerminalSize(Screen::kRows, Screen::kColumns);
  signals_.RestoreOnCrash(link_.outputFd, outputFlags_);
  // Output that waits, waits in poll(), where the time limit and the
  // terminating signals end it.
  if (fcntl(link_.outputFd, F_SETFL, outputFlags_ | O_NONBLOCK) != 0) {
    ThrowSystemError("cannot make the connection non-blocking");
  }
}

DoorDevice::~DoorDevice() {
  Close();
  // The board goes on with the connection after the door.
  fcntl(link_.outputFd, F_SETFL, outputFlags_);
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
    if (lost_) End(kHangUpStatus, "");
    bool arrived = ActOnSignals(breakPressed);
    ReadInput();
    arrived = keys_.MoveInto(keys, breakPressed) || arrived;
    if (arrived || !wait) return;
    Wait();
  }
}

void DoorDevice::Close() {
  if (closed_) return;
  closed_ = true;
  std::string out;
  if (started_ && shown_) renderer_.Finish(*shown_, out);
  if (!lastLine_.empty()) out += "\r\n" + lastLine_ + "\r\n";
  SendData(out);
}

void DoorDevice::Start() {
  started_ = true;
  SendRaw(telnet_.Greeting());
  std::string frame;
  renderer_.Start(frame);
  SendData(frame);
}

void DoorDevice::SendData(std::string_view bytes) { SendRaw(TelnetEscaped(bytes)); }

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

void DoorDevice::ReadInput() {
  std::string bytes;
  // End of input, a reset or an error: the caller has hung up.
  if (console::ReadAvailable(link_.inputFd, bytes) == InputState::kHungUp) {
    lost_ = true;
    End(kHangUpStatus, "");
  }
  if (bytes.empty()) return;
  std::string data, replies;
  telnet_.Feed(bytes, data, replies);
  SendRaw(replies);
  keys_.Feed(data);
}

void DoorDevice::Wait() {
  // A write that waited may have drained the wake-ups of signals noted
  // since the last look; their flags still stand.
  if (signals_.AnyNoted()) return;
  std::optional<milliseconds> timeout = keys_.WaitTimeout();
  pollfd watched[2] = {{link_.inputFd, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}};
  // EINTR needs nothing: the caller looks at the input and signals anyway.
  poll(watched, 2, timeout ? static_cast<int>(timeout->count()) : -1);
}

void DoorDevice::End(int status, std::string_view lineToCaller) {
  ending_ = true;
  lastLine_ = lineToCaller;
  throw ProgramEnd(status);
}

}  // namespace console

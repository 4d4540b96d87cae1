#include "door_session.h"

#include <utility>

#include "console.h"

namespace console {
namespace {

using std::chrono::milliseconds;

// Row 25 and a new line: the picture moves up a row, as on a terminal of
// 25 rows, and the line stands below it.
constexpr std::string_view kBelowThePicture = "\x1b[25;1H\r\n";
// What one look for a key in the pause after that line reads at most.
constexpr std::size_t kPauseReadBytes = 4096;

}  // namespace

OutputProfile DoorSession::CallerProfile() {
  OutputProfile profile;
  profile.encoding = Encoding::kCp437;
  profile.blink = BlinkMode::kTerminal;
  return profile;
}

DoorSession::DoorSession(std::unique_ptr<CallerLink> link, TelnetUse telnet, DoorLimits limits,
                         int timeUpStatus, std::function<DoorClock::time_point()> now)
    : link_(std::move(link)),
      telnetUse_(telnet),
      timeUpStatus_(timeUpStatus),
      now_(std::move(now)),
      idle_(limits.idle, now_()),
      linePause_(limits.linePause),
      renderer_(CallerProfile()),
      keys_(InputEncoding::kCp437) {
  // The caller's terminal is the picture's size: nothing to ask.
  renderer_.SetTerminalSize(Screen::kRows, Screen::kColumns);
}

// The link puts the connection back as the board left it once the last
// bytes are out.
DoorSession::~DoorSession() { Close(); }

void DoorSession::Present(const Screen& screen) {
  shown_ = screen;
  if (!started_) Start();
  std::string frame;
  renderer_.Present(screen, frame);
  SendData(frame);
}

void DoorSession::Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) {
  for (;;) {
    if (lost_) EndByHangUp();
    std::size_t room = keys_.HasWaiting() ? 0 : RoomToRead(keys);
    // With plenty of presses waiting and nothing noted there is nothing to
    // do: a flood is taken at the program's pace, with no system call per
    // press.
    if (!wait && room == 0 && !link_->AnyNoted()) {
      keys_.MoveInto(keys, breakPressed, kMostWaitingPresses);
      return;
    }
    bool arrived = ActOnNotes(breakPressed);
    ReadInput(room);
    if (idle_.IsUp(now_())) End(timeUpStatus_, kIdleLine);
    arrived = keys_.MoveInto(keys, breakPressed, kMostWaitingPresses) || arrived;
    if (arrived || !wait) return;
    Wait(room > 0);
  }
}

void DoorSession::Close() {
  if (closed_) return;
  closed_ = true;
  std::string out;
  if (started_ && shown_) renderer_.Finish(*shown_, out);
  if (!lastLine_.empty()) out += std::string(kBelowThePicture) + lastLine_;
  SendData(out);
  if (!lastLine_.empty()) LetTheLineBeRead();
}

void DoorSession::Start() {
  started_ = true;
  if (telnetUse_ == TelnetUse::kFull) SendRaw(telnet_.Greeting());
  std::string frame;
  renderer_.Start(frame);
  SendData(frame);
}

void DoorSession::SendData(std::string_view bytes) {
  if (telnetUse_ == TelnetUse::kOff) {
    SendRaw(bytes);
  } else {
    SendRaw(TelnetEscaped(bytes));
  }
}

void DoorSession::SendRaw(std::string_view bytes) {
  if (bytes.empty() || lost_) return;
  // Given up, the rest is dropped: the program is about to end.
  if (!link_->Send(bytes, ending_)) lost_ = true;
}

bool DoorSession::ActOnNotes(bool& breakPressed) {
  DoorNotes notes = link_->TakeNotes();
  if (notes.endSignal != 0) {
    endSignal_ = notes.endSignal;
    End(128 + notes.endSignal, "");
  }
  if (notes.timeUp) End(timeUpStatus_, kTimeUpLine);
  if (notes.breakKey) breakPressed = true;
  return notes.breakKey;
}

void DoorSession::ReadInput(std::size_t room) {
  std::string typed;
  if (!ReadTyped(room, typed)) EndByHangUp();
  if (typed.empty()) return;
  idle_.KeyArrived(now_());
  keys_.Feed(typed);
}

bool DoorSession::ReadTyped(std::size_t room, std::string& typed) {
  std::string bytes;
  // End of input, a reset or an error: the caller has hung up.
  if (!link_->Read(bytes, room)) return false;
  if (bytes.empty()) return true;
  std::string data;
  if (telnetUse_ == TelnetUse::kOff) {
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
void DoorSession::LetTheLineBeRead() {
  auto deadline = now_() + linePause_;
  for (;;) {
    auto left = std::chrono::ceil<milliseconds>(deadline - now_());
    if (lost_ || left <= milliseconds::zero()) return;
    std::string typed;
    if (!ReadTyped(kPauseReadBytes, typed) || !typed.empty()) return;
    DoorNotes notes = link_->TakeNotes();
    if (notes.endSignal != 0) endSignal_ = notes.endSignal;
    if (notes.endSignal != 0 || notes.breakKey) return;
    link_->Wait(true, left);
  }
}

void DoorSession::Wait(bool forInput) {
  // A write that waited may have taken the wake-ups of what was noted
  // since the last look; the notes still stand.
  if (link_->AnyNoted()) return;
  std::optional<milliseconds> timeout = keys_.WaitTimeout();
  std::optional<milliseconds> idleLeft = idle_.Left(now_());
  if (!timeout || (idleLeft && *idleLeft < *timeout)) timeout = idleLeft;
  // With no room for input only a hang-up or a note ends the wait.
  link_->Wait(forInput, timeout);
}

// A hang-up that the system ends programs by for the connection it is (a
// terminal's, on POSIX) ends the door the same way, however it showed.
void DoorSession::EndByHangUp() {
  lost_ = true;
  int signal = link_->HangUpSignal();
  if (signal == 0) End(kHangUpStatus, "");
  endSignal_ = signal;
  End(128 + signal, "");
}

void DoorSession::End(int status, std::string_view lineToCaller) {
  ending_ = true;
  lastLine_ = lineToCaller;
  throw ProgramEnd(status);
}

}  // namespace console

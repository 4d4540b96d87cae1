#include "terminal_device.h"

#include <csignal>
#include <system_error>

#include "console.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

SignalNotes Merged(SignalNotes first, const SignalNotes& second) {
  first.breakKey = first.breakKey || second.breakKey;
  first.resized = first.resized || second.resized;
  first.stopAsked = first.stopAsked || second.stopAsked;
  first.continued = first.continued || second.continued;
  if (first.endSignal == 0) first.endSignal = second.endSignal;
  return first;
}

}  // namespace

TerminalDevice::TerminalDevice(Terminal& terminal, const OutputProfile& profile)
    : terminal_(terminal),
      renderer_(profile),
      keys_(profile.encoding == Encoding::kCp437 ? InputEncoding::kCp437 : InputEncoding::kUtf8),
      lastBlinkTick_(Clock::now()) {}

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::Present(const Screen& screen) { Draw(screen); }

void TerminalDevice::Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) {
  for (;;) {
    bool arrived = ActOnSignals(breakPressed);
    ReadInput(keys_.HasWaiting() ? 0 : RoomToRead(keys));
    AdvanceBlink();
    arrived = keys_.MoveInto(keys, breakPressed, kMostWaitingPresses) || arrived;
    if (arrived || !wait) return;
    terminal_.Wait(WaitTimeout());
  }
}

void TerminalDevice::RequestTextMode() {
  size_ = terminal_.Size();
  if (TooSmall()) Send(Renderer::TextModeRequest());
}

void TerminalDevice::Close() {
  if (closed_) return;
  closed_ = true;
  if (!started_ || !renderer_.Picture() || lost_) return;
  try {
    std::string out;
    renderer_.Finish(*renderer_.Picture(), out);
    std::string_view rest = out;
    if (endSignal_ == 0) {
      TerminalWrite result = terminal_.Write(rest);
      if (result == TerminalWrite::kGone) lost_ = true;
      if (result != TerminalWrite::kGaveUp) return;
      endSignal_ = terminal_.PendingEndSignal();
    }
    SendWhileEnding(out);
  } catch (const std::exception&) {
    // Out of memory at the very end: the settings are still restored.
  }
}

void TerminalDevice::Draw(const Screen& screen) {
  std::string frame;
  bool first = !started_;
  if (first) {
    size_ = terminal_.Size();
    renderer_.Start(frame);
    started_ = true;
  }
  Render(screen, frame);
  Send(frame);
  if (first) terminal_.CatchTheOtherEnds();
}

void TerminalDevice::Render(const Screen& screen, std::string& frame) {
  renderer_.SetTerminalSize(size_.rows, size_.columns);
  if (TooSmall()) {
    renderer_.PresentTooSmall(screen, size_.rows, size_.columns, frame);
  } else {
    renderer_.Present(screen, frame);
  }
}

void TerminalDevice::Repaint() {
  size_ = terminal_.Size();
  renderer_.Invalidate();
  // The renderer keeps the last picture, for this.
  if (const Screen* picture = renderer_.Picture()) Draw(*picture);
}

bool TerminalDevice::TooSmall() const {
  // A terminal that reports no size gets the picture.
  bool known = size_.rows > 0 && size_.columns > 0;
  return known && (size_.rows < Screen::kRows || size_.columns < Screen::kColumns);
}

void TerminalDevice::Send(std::string_view bytes) {
  if (bytes.empty() || lost_) return;
  Waiting waiting = endSignal_ != 0 ? Waiting::kNever : Waiting::kUntilEndSignal;
  switch (terminal_.Write(bytes, waiting)) {
    case TerminalWrite::kWritten:
      return;
    case TerminalWrite::kGone:
      lost_ = true;
      return;
    case TerminalWrite::kGaveUp:
      // What the terminal did not take is dropped.
      if (endSignal_ == 0) EndBy(terminal_.PendingEndSignal());
      return;
  }
}

// The finish (attributes reset, autowrap on, cursor shown) must not be
// stuck behind a frame the terminal never read: when it does not fit, the
// queued output is dropped for it.
void TerminalDevice::SendWhileEnding(std::string_view bytes) {
  std::string_view rest = bytes;
  if (terminal_.Write(rest, Waiting::kNever) != TerminalWrite::kGaveUp) return;
  terminal_.DropQueuedOutput();
  rest = bytes;
  terminal_.Write(rest, Waiting::kNever);
}

void TerminalDevice::EndBy(int signalNumber) {
  endSignal_ = signalNumber;
  throw ProgramEnd(128 + signalNumber);
}

bool TerminalDevice::ActOnSignals(bool& breakPressed) {
  SignalNotes notes = terminal_.TakeSignals();
  if (notes.stopAsked) {
    StopForShell();
    // The SIGCONT that woke us is noted by now; one repaint is enough.
    notes = Merged(notes, terminal_.TakeSignals());
    notes.continued = true;
  }
  if (notes.endSignal != 0) EndBy(notes.endSignal);
  if (notes.continued) {
    ResumeFromShell();
  } else if (notes.resized) {
    Repaint();
  }
  if (notes.breakKey) breakPressed = true;
  return notes.breakKey;
}

void TerminalDevice::StopForShell() {
  if (started_ && renderer_.Picture()) {
    std::string out;
    renderer_.Finish(*renderer_.Picture(), out);
    Send(out);
  }
  terminal_.Stop();
}

void TerminalDevice::ResumeFromShell() {
  // The person may have changed the settings while the job was stopped;
  // raw mode starts from those.
  try {
    terminal_.EnterRawMode();
  } catch (const std::system_error& error) {
    // A hang-up continues the program too (the kernel sends SIGCONT after
    // SIGHUP, which may be ignored): a terminal that is gone ends it as
    // its hang-up does.
    if (error.code() != std::errc::io_error) throw;
    lost_ = true;
    EndBy(SIGHUP);
  }
  if (!started_) return;
  size_ = terminal_.Size();
  std::string frame;
  renderer_.Start(frame);
  if (const Screen* picture = renderer_.Picture()) Render(*picture, frame);
  Send(frame);
}

void TerminalDevice::ReadInput(std::size_t room) {
  // A full queue leaves a paste in the terminal, whose buffer then holds
  // the sender back.
  if (room == 0) return;
  std::string bytes;
  InputState state = terminal_.ReadAvailable(bytes, room);
  keys_.Feed(bytes);
  // The end of the terminal's input (EOF, EIO) is its hang-up, whether or
  // not a SIGHUP comes with it, and ends the program as SIGHUP does.
  if (state == InputState::kHungUp) {
    lost_ = true;
    EndBy(SIGHUP);
  }
}

// Blinking cells in software toggle on the wait's timeout, so a program at
// a blinking prompt wakes a few times a second and one with nothing
// blinking never does.
void TerminalDevice::AdvanceBlink() {
  Clock::time_point now = Clock::now();
  std::string toggled;
  renderer_.AdvanceBlinkClock(now - lastBlinkTick_, toggled);
  lastBlinkTick_ = now;
  Send(toggled);
}

std::optional<milliseconds> TerminalDevice::WaitTimeout() const {
  std::optional<milliseconds> escape = keys_.WaitTimeout();
  std::optional<std::chrono::nanoseconds> blink = renderer_.UntilBlinkToggle();
  if (!blink) return escape;
  milliseconds toggle = std::chrono::ceil<milliseconds>(*blink);
  return escape ? std::min(*escape, toggle) : toggle;
}

}  // namespace console

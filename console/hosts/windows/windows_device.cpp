/*
 * Keeps the last screen presented and turns it into row writes on the console host, while the
 * input side turns console events into key presses. Present draws at once; Collect's loop draws
 * again when the console was resized or the blink phase has flipped. Both paths meet in Draw,
 * which picks the picture or the too-small notice from size_, and noticeShown_ holds blinking
 * still while the notice is up.
 */
#include "windows_device.h"

#include <string>
#include <vector>

#include "console.h"
#include "renderer.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

}  // namespace

WindowsConsoleDevice::WindowsConsoleDevice(ConsoleHost& console)
    : console_(console), size_(console.WindowSize()), blinkStart_(Clock::now()) {}

void WindowsConsoleDevice::Present(const Screen& screen) {
  shown_ = screen;
  Draw();
}

void WindowsConsoleDevice::Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) {
  // Closing is looked at before keys are read, so a closed console ends the program even with
  // input waiting.
  for (;;) {
    ConsoleNotes notes = console_.TakeNotes();
    if (notes.closing) {
      closing_ = true;
      throw ProgramEnd(kClosedStatus);
    }
    bool arrived = notes.breakKey;
    if (notes.breakKey) breakPressed = true;
    ReadInput(keys, arrived, breakPressed);
    AdvanceBlink();
    if (arrived || !wait) return;
    console_.Wait(WaitTimeout());
  }
}

void WindowsConsoleDevice::Draw() {
  if (!shown_) return;
  if (TooSmall()) {
    if (noticeShown_) return;
    console_.WriteCells(NoticeCells(Renderer::TooSmallNotice(size_.rows, size_.columns),
                                    size_.columns, size_.rows),
                        size_);
    console_.PlaceCursor(1, 1, false);
    noticeShown_ = true;
    // The notice covers the picture, so what the frame remembers of the console no longer holds.
    frame_.Invalidate();
    return;
  }
  noticeShown_ = false;
  drawnBlinkOn_ = BlinkOn();
  for (int row : frame_.Update(*shown_, drawnBlinkOn_)) console_.WriteRow(row, frame_.Row(row));
  int column = std::min(shown_->Column(), Screen::kColumns);
  console_.PlaceCursor(shown_->Row(), column, shown_->CursorVisible());
}

void WindowsConsoleDevice::Repaint() {
  size_ = console_.WindowSize();
  noticeShown_ = false;
  frame_.Invalidate();
  Draw();
}

void WindowsConsoleDevice::ReadInput(std::deque<KeyPress>& keys, bool& arrived, bool& breakPressed) {
  std::size_t room = RoomToRead(keys);
  // With no room the events stay unread in the console, a resize among them.
  if (room == 0) return;
  std::vector<ConsoleKey> events;
  bool resized = false;
  console_.ReadInput(events, room, resized);
  if (resized) Repaint();
  for (const ConsoleKey& event : events) {
    std::optional<KeyEvent> key = PcKeyOfConsole(event);
    if (!key) continue;
    arrived = true;
    if (key->kind == KeyEvent::Kind::kBreak) {
      breakPressed = true;
    } else {
      keys.push_back(key->press);
    }
  }
}

// The VGA's blink cycle, counted from the device's start.
bool WindowsConsoleDevice::BlinkOn() const {
  return (Clock::now() - blinkStart_) / Renderer::kBlinkHalfPeriod % 2 == 0;
}

void WindowsConsoleDevice::AdvanceBlink() {
  if (frame_.AnyBlinking() && !noticeShown_ && BlinkOn() != drawnBlinkOn_) Draw();
}

std::optional<milliseconds> WindowsConsoleDevice::WaitTimeout() const {
  if (!frame_.AnyBlinking() || noticeShown_) return std::nullopt;
  auto sinceStart = Clock::now() - blinkStart_;
  auto intoHalf = sinceStart % Renderer::kBlinkHalfPeriod;
  // Rounded up: with 12.3 ms left it waits 13, since waking at 12 would find the phase unchanged.
  return std::chrono::ceil<milliseconds>(Renderer::kBlinkHalfPeriod - intoHalf);
}

bool WindowsConsoleDevice::TooSmall() const {
  // A size of 0 counts as unknown, and the picture is drawn anyway; 24 rows by 80 columns is too
  // small.
  bool known = size_.rows > 0 && size_.columns > 0;
  return known && (size_.rows < Screen::kRows || size_.columns < Screen::kColumns);
}

}  // namespace console

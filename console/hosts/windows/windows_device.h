#pragma once
// The console device on a Windows console: each frame writes the rows that
// changed and places the cursor; key events come in through the PC
// keyboard's table; blinking cells blink in software at the VGA's rate; a
// resize repaints, and a console smaller than 80 x 25 gets a notice.
#include <chrono>
#include <optional>

#include "console_cells.h"
#include "device.h"
#include "console_host.h"

namespace console {

class WindowsConsoleDevice : public Device {
 public:
  // The exit status of a program whose console closed under it (the
  // status Windows gives a program ended by its console).
  static constexpr int kClosedStatus = static_cast<int>(0xC000013AU);

  explicit WindowsConsoleDevice(ConsoleHost& console);

  void Present(const Screen& screen) override;
  // With `wait` it sleeps until a key, a control event or the next blink
  // toggle, so an idle program uses no processor time. Throws ProgramEnd
  // with kClosedStatus when the console is closing.
  void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) override;
  bool Closing() const { return closing_; }

 private:
  void Draw();
  void Repaint();
  void ReadInput(std::deque<KeyPress>& keys, bool& arrived, bool& breakPressed);
  void AdvanceBlink();
  bool BlinkOn() const;
  std::optional<std::chrono::milliseconds> WaitTimeout() const;
  bool TooSmall() const;

  ConsoleHost& console_;
  ConsoleFrame frame_;
  std::optional<Screen> shown_;
  ConsoleSize size_;
  std::chrono::steady_clock::time_point blinkStart_;
  bool drawnBlinkOn_ = true;
  bool noticeShown_ = false;
  bool closing_ = false;
};

}  // namespace console

#pragma once
// The console device on the real terminal: frames go out through the
// renderer in one write each, key bytes come in through the key decoder,
// and the signals the terminal noted (break, resize, stop, continue, end)
// are acted on whenever keys are collected. A terminal that takes no output
// holds the program up only until a terminating signal arrives.
#include <chrono>
#include <optional>
#include <string_view>

#include "device.h"
#include "key_input.h"
#include "renderer.h"
#include "terminal.h"

namespace console {

class TerminalDevice : public Device {
 public:
  // The profile also says how key bytes beyond ASCII are read: a terminal
  // that shows code page 437 sends it too.
  TerminalDevice(Terminal& terminal, const OutputProfile& profile);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Shows `screen`, or the too-small notice while the terminal is smaller
  // than 80 x 25. Throws ProgramEnd with 128 plus the signal number when
  // SIGTERM, SIGHUP or SIGQUIT arrives while the terminal takes nothing.
  void Present(const Screen& screen) override;
  // Without `wait` it never blocks. With `wait` it blocks in poll() (no
  // timeout unless a lone Escape waits for the rest of a sequence, or a
  // cell blinking in software is due to change), so an idle program uses
  // no processor time. Throws ProgramEnd with 128 plus
  // the signal number on SIGTERM, SIGHUP, SIGQUIT or a hang-up.
  void Collect(std::deque<KeyPress>& keys, bool& breakPressed, bool wait) override;
  // Asks a terminal smaller than 80 x 25 to become 80 x 25.
  void RequestTextMode() override;
  // Leaves the last picture with attributes reset, autowrap on and the
  // cursor shown at the program's cursor. Safe to call twice; never throws.
  void Close();
  // The terminating signal (SIGTERM, SIGHUP, SIGQUIT) the program ends by,
  // SIGHUP also for a hang-up without the signal; 0 for none. From then on nothing waits for the
  // terminal: what it does not take at once is dropped.
  int EndSignal() const { return endSignal_; }

 private:
  void Draw(const Screen& screen);
  // Appends the picture, or the notice on a terminal that is too small.
  void Render(const Screen& screen, std::string& frame);
  void Repaint();
  bool TooSmall() const;
  void Send(std::string_view bytes);
  // The last bytes of a program ending by a signal.
  void SendWhileEnding(std::string_view bytes);
  [[noreturn]] void EndBy(int signalNumber);
  // True when a break arrived.
  bool ActOnSignals(bool& breakPressed);
  void StopForShell();
  void ResumeFromShell();
  // Reads at most `room` bytes; none when there is no room.
  void ReadInput(std::size_t room);
  void AdvanceBlink();
  std::optional<std::chrono::milliseconds> WaitTimeout() const;

  Terminal& terminal_;
  Renderer renderer_;
  KeyInput keys_;
  TerminalSize size_;
  std::chrono::steady_clock::time_point lastBlinkTick_;
  bool started_ = false;
  bool closed_ = false;
  bool lost_ = false;  // the terminal is gone; nothing more is written
  int endSignal_ = 0;
};

}  // namespace console

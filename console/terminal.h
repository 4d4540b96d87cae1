#pragma once
// The real terminal: the only code that touches file descriptors, termios
// and signal handlers. Linux / POSIX.
#include <signal.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Rows and columns; 0 where the terminal does not say.
struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// What the signal handlers have noted since the last look.
struct SignalNotes {
  bool breakKey = false;   // SIGINT from outside: the break key
  bool resized = false;    // SIGWINCH
  bool stopAsked = false;  // SIGTSTP from outside
  bool continued = false;  // SIGCONT: the shell handed the terminal back
  int endSignal = 0;       // SIGTERM, SIGHUP or SIGQUIT; 0 for none
};

enum class InputState { kOpen, kHungUp };

class Terminal {
 public:
  // The controlling terminal: standard input and output when both are
  // terminals, else /dev/tty; nullptr when there is none.
  static std::unique_ptr<Terminal> Open();

  // Reads `inputFd` and writes `outputFd` (the same descriptor is fine);
  // closes them on destruction only when `ownsDescriptors`.
  Terminal(int inputFd, int outputFd, bool ownsDescriptors);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Raw mode (no echo, no line editing, no signal keys, no flow control,
  // bytes as typed) with the signal handlers in place. The first call
  // remembers the settings that Restore brings back.
  void EnterRawMode();
  // The settings from before EnterRawMode and the signal handlers from
  // before; a no-op when not in raw mode, so it is safe to call twice.
  void Restore();
  // Hands the terminal back to the shell and stops the process; returns
  // once it continues (SIGCONT is then noted; raw mode is not re-entered).
  void Stop();

  TerminalSize Size() const;
  // Writes all of `bytes`; false when the terminal is gone.
  bool Write(std::string_view bytes);
  // Appends the input that has arrived, never blocking.
  InputState ReadAvailable(std::string& bytes);
  // Blocks until input, a hang-up or a signal arrives, or `timeout` passes
  // (nullopt: no timeout).
  void Wait(std::optional<std::chrono::milliseconds> timeout);
  SignalNotes TakeSignals();

 private:
  void InstallSignalHandlers();
  void RemoveSignalHandlers();

  int inputFd_;
  int outputFd_;
  bool ownsDescriptors_;
  bool raw_ = false;
  bool handlersInstalled_ = false;
  std::optional<termios> original_;
  // SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT, and the
  // crash signals SIGSEGV, SIGABRT, SIGBUS, SIGFPE.
  std::array<struct sigaction, 11> previousActions_{};
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

}  // namespace console

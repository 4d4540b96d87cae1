#pragma once
// The real terminal: the only code that touches file descriptors, termios
// and signal handlers. Linux / POSIX.
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "read_available.h"
#include "signal_support.h"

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

enum class TerminalWrite {
  kWritten,  // all of it
  // Not all: a terminating signal arrived while the terminal took nothing,
  // or, with Waiting::kNever, the terminal took no more.
  kGaveUp,
  kGone,  // the terminal is gone
};

// Whether a write waits for a terminal that takes no more.
enum class Waiting {
  kUntilEndSignal,  // in poll(), until there is room or a terminating signal arrives
  kNever,           // what the terminal does not take at once stays unsent
};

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
  // bytes as typed), the output non-blocking and the signal handlers in
  // place. Coming from outside raw mode it reads the settings first: those
  // are what Restore brings back, so a change made with stty while the
  // program was stopped outlives the program.
  void EnterRawMode();
  // Until this is called, the terminating signals that mean nothing here
  // (all but the faults and the ones noted) are held: their handlers take
  // some fifty system calls, which wait until the first picture is out.
  void CatchTheOtherEnds();
  // Brings back the settings and the output's file status flags from
  // before raw mode (when in it) and the signal actions from before the
  // handlers (when they are in place); safe to call twice.
  void Restore();
  // Hands the terminal back to the shell and stops as a job does, by
  // SIGTSTP with its default action: the kernel does not stop a process
  // whose process group is orphaned (its shell is gone), which then runs
  // on. Returns once it continues; raw mode is not re-entered.
  void Stop();

  TerminalSize Size() const;
  // Writes `bytes`, removing what went out. Never blocks outside poll(),
  // and that poll() ends for a terminating signal.
  TerminalWrite Write(std::string_view& bytes, Waiting waiting = Waiting::kUntilEndSignal);
  // Discards output that was written but not yet sent (the terminal's
  // queue), so that a last word can get through a terminal that stalled.
  void DropQueuedOutput();
  // Appends the input that has arrived (at most `most` bytes), never
  // blocking.
  InputState ReadAvailable(std::string& bytes, std::size_t most = kMostReadPerCall);
  // Blocks until input, a hang-up or a signal arrives, or `timeout` passes
  // (nullopt: no timeout).
  void Wait(std::optional<std::chrono::milliseconds> timeout);
  SignalNotes TakeSignals();
  // The terminating signal noted and not yet taken; 0 for none.
  int PendingEndSignal() const;

 private:
  void InstallSignalHandlers();
  void RemoveSignalHandlers();
  void LeaveRawMode();
  // -1 until the handlers are first in place.
  int WakeFd() const { return wake_ ? wake_->ReadFd() : -1; }

  int inputFd_;
  int outputFd_;
  bool ownsDescriptors_;
  bool raw_ = false;
  bool handlersInstalled_ = false;
  std::optional<termios> original_;
  int outputFlags_ = 0;            // the output's file status flags before raw mode
  bool inputNonBlocking_ = false;  // in raw mode, the input is O_NONBLOCK
  ReplacedActions actions_;
  // Made once, with the first handlers, and kept for later raw modes.
  std::optional<WakePipe> wake_;
};

}  // namespace console

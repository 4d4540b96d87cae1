#pragma once
// The signals a door answers to, noted by handlers that only set flags and
// write to a wake-up pipe, so that every wait (for input, or for room to
// write) can be a poll() that they end:
//   SIGINT                     the break key, as on a terminal
//   SIGTERM, SIGHUP, SIGQUIT   the board ends the door: the program ends
//   SIGALRM                    the caller's time is up (an interval timer)
//   SIGPIPE, SIGXFSZ           ignored: a write to a caller who hung up
//                              fails with EPIPE, a file-size limit with EFBIG
// Every other signal whose default action ends the program (a crash, or
// SIGUSR1, SIGTRAP ... from outside) restores the connection's file status
// flags and, on a terminal, its settings (the board shares the connection
// and expects it as it was) before it ends the program by itself. One
// DoorSignals at a time; the destructor puts everything back.
#include <termios.h>

#include <chrono>
#include <csignal>

#include "signal_support.h"

namespace console {

class DoorSignals {
 public:
  struct Notes {
    bool breakKey = false;
    bool timeUp = false;
    int endSignal = 0;  // SIGTERM, SIGHUP or SIGQUIT; 0 for none
  };

  // Installs the handlers and starts the timer; a limit of zero or less is
  // up at once.
  explicit DoorSignals(std::chrono::milliseconds timeLimit);
  ~DoorSignals();
  DoorSignals(const DoorSignals&) = delete;
  DoorSignals& operator=(const DoorSignals&) = delete;

  // Readable whenever a signal has been noted since the last Take.
  int WakeFd() const { return wake_.ReadFd(); }
  Notes Take();
  // Whether the time limit or a terminating signal asks the program to end;
  // leaves the notes in place.
  bool EndAsked() const;
  // Whether anything at all has been noted and not taken.
  bool AnyNoted() const;
  // The terminating signal noted and not yet taken; 0 for none.
  int PendingEndSignal() const;
  // What a crash sets `fd`'s file status flags back to.
  void RestoreOnCrash(int fd, int flags);
  // What a crash sets the terminal `fd`'s settings back to.
  void RestoreTerminalOnCrash(int fd, const termios& settings);

 private:
  WakePipe wake_;
  ReplacedActions actions_;
  // The board may start the door with signals blocked; they are let through
  // while the door runs.
  sigset_t previousMask_{};
};

}  // namespace console

#pragma once
// A door's connection to its caller as its system has it: how bytes move
// (descriptors and poll() on POSIX, a socket and WSAPoll on Windows), how
// the system tells the door to stop, and the caller's time limit, which
// ends any wait. Everything else a door does with the connection is the
// same on every system and is the session's (door_session.h).
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// What the system noted for the door since the last look.
struct DoorNotes {
  bool breakKey = false;  // the break key from outside the connection (SIGINT)
  bool timeUp = false;    // the caller's time on the board has run out
  int endSignal = 0;      // SIGTERM, SIGHUP or SIGQUIT; 0 for none
};

class CallerLink {
 public:
  virtual ~CallerLink() = default;

  // Appends at most `most` bytes of what has arrived, never waiting; with
  // `most` zero it only looks. False when the caller has hung up (the end
  // of the input, a reset, an error), also with input still unread.
  virtual bool Read(std::string& bytes, std::size_t most) = 0;
  // Sends `bytes`. Unless `ending`, a connection that takes no more is
  // waited for until the time limit or the system ends the door; then, or
  // at once when `ending`, the rest is dropped. False when the connection
  // is gone.
  virtual bool Send(std::string_view bytes, bool ending) = 0;
  // Waits until input arrives (when `forInput`), the caller hangs up, the
  // system notes something or `timeout` passes (none: no end).
  virtual void Wait(bool forInput, std::optional<std::chrono::milliseconds> timeout) = 0;
  virtual DoorNotes TakeNotes() = 0;
  // Whether anything has been noted and not taken.
  virtual bool AnyNoted() const = 0;
  // The terminating signal noted and not yet taken; 0 for none.
  virtual int PendingEndSignal() const = 0;
  // The signal a hang-up ends the program by, as the system ends a program
  // whose terminal went away; 0 for none (the status is then the door's
  // hang-up status).
  virtual int HangUpSignal() const = 0;
};

}  // namespace console

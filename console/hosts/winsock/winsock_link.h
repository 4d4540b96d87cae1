#pragma once
// The caller's connection of a door on Windows: the socket a board
// accepted, made inheritable and handed down by its handle value. The door
// works on a descriptor of its own for that socket (WSADuplicateSocketW,
// then WSASocketW from the protocol information), which every Winsock call
// takes, where some take the inherited handle itself only on some systems.
// The socket stays open for the board: the door's own descriptor is closed
// at the end, never the board's, and nothing is shut down.
//
// While the door runs the socket is non-blocking, so that a caller who
// stops reading holds a write up only as long as the door allows. Windows
// has no call that reads a socket's blocking mode back, and all
// descriptors of a socket share it; at the end the socket is set back to
// blocking, the mode accept() gives, unless the board asked for event
// notification on it (WSAEventSelect, WSAAsyncSelect), which keeps it
// non-blocking and is left as it is.
#include <winsock2.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class WinsockLink {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Input { kOpen, kHungUp };
  enum class Output {
    kWritten,  // all of it
    kGaveUp,   // the socket took no more before the deadline
    kFailed,   // the connection is gone or broken
  };

  // The socket of `handle`, a value from the drop file, or nullptr with
  // `fault` saying what is wrong with it ("handle 12 is not a socket").
  static std::unique_ptr<WinsockLink> Open(std::uintptr_t handle, std::string& fault);
  ~WinsockLink();
  WinsockLink(const WinsockLink&) = delete;
  WinsockLink& operator=(const WinsockLink&) = delete;

  // Appends at most `most` bytes of what has arrived, never waiting.
  // kHungUp at the end of the input, a reset or an error; what was read
  // before it is appended.
  Input ReadAvailable(std::string& bytes, std::size_t most);
  // Whether the caller has gone, also with input still unread.
  bool HungUp();
  // Sends `bytes`, removing from it what went out; waits for room until
  // `until` (none: as long as it takes; a time gone by: not at all).
  Output Send(std::string_view& bytes, std::optional<Clock::time_point> until);
  // Waits until input arrives (when `forInput`), the caller hangs up or
  // `timeout` passes (none: no end).
  void Wait(bool forInput, std::optional<std::chrono::milliseconds> timeout);

 private:
  explicit WinsockLink(SOCKET own) : own_(own) {}

  SOCKET own_;
};

}  // namespace console

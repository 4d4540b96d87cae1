#pragma once
// A door's connection on Windows: the socket a board accepted, made
// inheritable and handed down by its handle value. The door works on a
// descriptor of its own for that socket (WSADuplicateSocketW, then
// WSASocketW from the protocol information), which every Winsock call
// takes, where some take the inherited handle itself only on some systems.
// The socket stays open for the board: the door's own descriptor is closed
// at the end, never the board's, and nothing is shut down.
//
// While the door runs the socket is non-blocking, and a wait (for input,
// or for room to write) is a WSAPoll that the caller's time limit ends, so
// that a caller who stops reading holds the door up only until then.
// Windows has no call that reads a socket's blocking mode back, and all
// descriptors of a socket share it; at the end the socket is set back to
// blocking, the mode accept() gives, unless the board asked for event
// notification on it (WSAEventSelect, WSAAsyncSelect), which keeps it
// non-blocking and is left as it is. So it is too when the door dies of a
// fault nobody catches or of abort(): an unhandled-exception filter and
// the C runtime's signal handlers set it back first.
#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "caller_link.h"

namespace console {

class WinsockLink : public CallerLink {
 public:
  using Clock = std::chrono::steady_clock;

  // The socket of `handle`, a value from the drop file, for a caller with
  // `timeLimit` left; or nullptr with `fault` saying what is wrong with it
  // ("handle 12 is not a socket").
  static std::unique_ptr<WinsockLink> Open(std::uintptr_t handle,
                                           std::chrono::milliseconds timeLimit, std::string& fault);
  ~WinsockLink() override;
  WinsockLink(const WinsockLink&) = delete;
  WinsockLink& operator=(const WinsockLink&) = delete;

  bool Read(std::string& bytes, std::size_t most) override;
  bool Send(std::string_view bytes, bool ending) override;
  void Wait(bool forInput, std::optional<std::chrono::milliseconds> timeout) override;
  // Only the time limit: Windows sends a door no signals.
  DoorNotes TakeNotes() override;
  bool AnyNoted() const override;
  int PendingEndSignal() const override { return 0; }
  int HangUpSignal() const override { return 0; }

 private:
  WinsockLink(SOCKET own, Clock::time_point timeUp);
  bool HungUp();

  SOCKET own_;
  Clock::time_point timeUp_;
  bool timeUpTaken_ = false;
};

}  // namespace console

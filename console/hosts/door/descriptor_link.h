#pragma once
// A door's connection on POSIX: the socket the board handed over, or
// standard input and output (a board's pipes or pseudo-terminal), and the
// signals a door answers to. A connection that is a terminal is put in raw
// mode for the run; the output is non-blocking, and a wait (for input, or
// for room to write) is a poll() that the signal handlers' wake-up pipe
// ends too, the time limit's timer signal among them. The descriptors stay
// open; their file status flags and a terminal's settings are put back at
// the end, a crash included.
#include <termios.h>

#include <chrono>
#include <csignal>

#include "caller_link.h"
#include "door_signals.h"

namespace console {

class DescriptorLink : public CallerLink {
 public:
  DescriptorLink(int inputFd, int outputFd, std::chrono::milliseconds timeLimit);
  ~DescriptorLink() override;
  DescriptorLink(const DescriptorLink&) = delete;
  DescriptorLink& operator=(const DescriptorLink&) = delete;

  bool Read(std::string& bytes, std::size_t most) override;
  bool Send(std::string_view bytes, bool ending) override;
  void Wait(bool forInput, std::optional<std::chrono::milliseconds> timeout) override;
  DoorNotes TakeNotes() override;
  bool AnyNoted() const override { return signals_.AnyNoted(); }
  int PendingEndSignal() const override { return signals_.PendingEndSignal(); }
  // On a terminal a hang-up is one behaviour however it shows, as on the
  // local terminal: the end of input alone (the board may have started the
  // door with SIGHUP ignored) ends the program as the kernel's SIGHUP does.
  int HangUpSignal() const override { return terminalFd_ >= 0 ? SIGHUP : 0; }

 private:
  void EnterRawMode();

  DoorSignals signals_;
  int inputFd_;
  int outputFd_;
  int outputFlags_;
  int terminalFd_ = -1;         // the connection's terminal, in raw mode; -1 for none
  termios terminalSettings_{};  // as the board left it
};

}  // namespace console

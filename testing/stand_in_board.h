#pragma once
// A stand-in for a bulletin board that runs a door for one caller, written
// from how such a board behaves: it speaks telnet with the caller itself,
// so what the caller types reaches the door with the telnet commands taken
// out (a doubled 0xFF as one 0xFF), and every 0xFF the door sends is
// doubled on its way to the caller. The door runs either on a
// pseudo-terminal left in the default line mode (canonical input, echo,
// CR to LF, signal keys) as its standard I/O, or on a socket the board
// serves on loopback, handed down by its descriptor.
#include <termios.h>

#include <string>
#include <string_view>

namespace testing_support {

// The settings a fresh pseudo-terminal's line discipline starts in, as a
// board that does not change them leaves them.
termios DefaultLineMode(const termios& current);

// Whether two terminal settings are the same in everything a program may
// change.
bool SameSettings(const termios& a, const termios& b);

// The board's side of the caller's telnet: typed bytes in, the data for
// the door out.
class BoardTelnet {
 public:
  std::string FromCaller(std::string_view bytes);
  // The door's bytes as the board sends them on to the caller.
  static std::string ToCaller(std::string_view bytes);

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand } state_ = State::kData;
};

// A listening socket on 127.0.0.1 and an ephemeral port; -1 on failure.
int ListenOnLoopback(int& port);
// A connection to 127.0.0.1:`port`, as a bridge to the board's server
// makes it; -1 on failure.
int ConnectToLoopback(int port);

}  // namespace testing_support

#pragma once
// Runs a program body as a BBS door for the caller a drop file describes.
#include <chrono>
#include <functional>
#include <string>

#include "console.h"
#include "run_ending.h"

namespace console {

// Who speaks telnet with the caller.
enum class DoorTelnet {
  // Standard I/O is raw bytes: the board speaks telnet with the caller
  // itself. A socket handed down is the caller's own telnet connection,
  // already in character mode: commands are consumed and answered and 0xFF
  // escaped, but the door offers nothing of its own.
  kAuto,
  // Full telnet, the door's offers of character mode included: a door
  // started straight on the caller's connection (socat, inetd).
  kOn,
  // Raw bytes on a socket too: a bridge to a board's own socket server.
  kOff,
};

// Reads the drop file, checks the connection it names (the inherited
// socket must be an open, connected stream socket; standard input and
// output otherwise) and runs `body` on a Console whose device is that
// connection, for the minutes the file gives and at most `idleLimit`
// without a key (zero: no limit). The status is the body's
// ProgramEnd status, 0 when it returns; when the time or the idle limit
// is up, the status a break gives; 1 when the caller hung up; 2 with a failure line (and, with
// a caller connected, a short line to the caller) when the drop file or
// the connection cannot be used. A SIGTERM, SIGHUP or SIGQUIT that arrived
// is the ending's signal, once the body has unwound.
RunEnding RunDoor(const std::string& dropFilePath, DoorTelnet telnet,
                  std::chrono::minutes idleLimit, BreakBehaviour breakBehaviour,
                  const std::function<void(Console&)>& body);

}  // namespace console

#pragma once
// What starting a door for the caller a drop file describes takes on every
// system: who speaks telnet, the limits from the file, the statuses of a
// refusal and of a limit, and the run of a program body on a session.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console.h"
#include "door_limits.h"
#include "door_session.h"
#include "drop_file.h"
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

// The exit status of a door that cannot serve its caller.
inline constexpr int kCannotServeStatus = 2;
// Said to a caller whose terminal will not do.
inline constexpr std::string_view kNeedsAnsiLine = "Sorry, this door needs an ANSI terminal.";

// How the session speaks telnet on a socket handed down (`socket`) or on
// standard I/O.
TelnetUse TelnetOn(bool socket, DoorTelnet telnet);

// The minutes the file gives, and at most `idleLimit` without a key.
DoorLimits LimitsFor(const DropFile& dropFile, std::chrono::minutes idleLimit);

// The status a break ends each program with, so that a limit ends it the
// same way: litview's break status, appgen's normal end.
int BreakStatus(BreakBehaviour breakBehaviour);

inline RunEnding Refusal(const std::string& fault) { return {kCannotServeStatus, 0, fault}; }

// Runs `body` on a Console on the session `open` makes; the final picture
// is shown on every path the body can take. The status is the body's
// ProgramEnd status, 0 when it returns, 1 with the failure when an error
// escapes; the session's terminating signal is the ending's.
RunEnding RunOnSession(const std::function<std::unique_ptr<DoorSession>()>& open,
                       BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body);

}  // namespace console

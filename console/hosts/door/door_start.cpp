/*
 * Turns a drop file and the caller's options into a telnet mode and limits, then runs a program
 * body on a session and folds however it ends into one RunEnding.
 */
#include "door_start.h"

#include <algorithm>
#include <exception>

namespace console {
namespace {

// More than any board gives; keeps the arithmetic on the limit in range.
constexpr long long kMostMinutes = 100LL * 366 * 24 * 60;

}  // namespace

TelnetUse TelnetOn(bool socket, DoorTelnet telnet) {
  switch (telnet) {
    case DoorTelnet::kOn:
      return TelnetUse::kFull;
    case DoorTelnet::kOff:
      return TelnetUse::kOff;
    case DoorTelnet::kAuto:
      break;
  }
  return socket ? TelnetUse::kQuiet : TelnetUse::kOff;
}

DoorLimits LimitsFor(const DropFile& dropFile, std::chrono::minutes idleLimit) {
  DoorLimits limits;
  // Capped before the conversion, since the file may claim up to LLONG_MAX minutes; the cap is
  // 52,704,000, about 3.2e12 milliseconds.
  limits.time = std::chrono::minutes(std::min(dropFile.minutesLeft, kMostMinutes));
  limits.idle = idleLimit;
  return limits;
}

int BreakStatus(BreakBehaviour breakBehaviour) {
  return breakBehaviour == BreakBehaviour::kCaretAtNextOperation ? Console::kBreakExitStatus : 0;
}

RunEnding RunOnSession(const std::function<std::unique_ptr<DoorSession>()>& open,
                       BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  RunEnding outcome;
  try {
    // Opened inside the outer try, so a failure to open also becomes status 1 with its message.
    std::unique_ptr<DoorSession> session = open();
    Console console(*session, breakBehaviour);
    try {
      body(console);
    } catch (const ProgramEnd& end) {
      // Caught while the session is still alive, so an early end still reaches Finish and Close
      // below.
      outcome.status = end.ExitStatus();
    }
    console.Finish();
    session->Close();
    // Asked after Close, whose pause for the last line can itself note a terminating signal.
    outcome.endSignal = session->EndSignal();
  } catch (const std::exception& error) {
    outcome.status = 1;
    outcome.failure = error.what();
  }
  return outcome;
}

}  // namespace console

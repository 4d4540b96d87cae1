#pragma once
// Runs a program body on the Windows console.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console.h"
#include "run_ending.h"

namespace console {

// Takes the console on standard input (a screen buffer of the program's
// own) and runs `body` on it. The user's console is given back before this
// returns: the body's ProgramEnd status, 0 when it returns, 1 with a
// failure when standard input is not a console or an unexpected error
// escapes, and WindowsConsoleDevice::kClosedStatus when the console closed
// (the body unwound, its files closed).
//
// With `timeLimit` it is a door's sysop at the local console: once the
// limit has passed, the next look for a key ends the program with its
// status, and its line is written on the user's console, below the
// picture's place.
struct ConsoleTimeLimit {
  std::chrono::milliseconds limit;
  int status;
  std::string line;  // ASCII
};
RunEnding RunWindowsConsole(BreakBehaviour breakBehaviour,
                            const std::function<void(Console&)>& body,
                            const std::optional<ConsoleTimeLimit>& timeLimit = std::nullopt);

}  // namespace console

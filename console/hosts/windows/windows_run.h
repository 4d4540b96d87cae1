#pragma once
// Runs a program body on the Windows console.
#include <functional>

#include "console.h"
#include "run_ending.h"

namespace console {

// Takes the console on standard input (a screen buffer of the program's
// own) and runs `body` on it. The user's console is given back before this
// returns: the body's ProgramEnd status, 0 when it returns, 1 with a
// failure when standard input is not a console or an unexpected error
// escapes, and WindowsConsoleDevice::kClosedStatus when the console closed
// (the body unwound, its files closed).
RunEnding RunWindowsConsole(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body);

}  // namespace console

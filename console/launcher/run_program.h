#pragma once
// Runs a program body on the real terminal.
#include <functional>

#include "console.h"
#include "options.h"

namespace console {

// Opens the controlling terminal (standard input and output where they are
// terminals, else /dev/tty), enters raw mode and runs `body` on a Console
// that draws as `options` and the terminal's environment decide.
// Returns the exit status: the body's ProgramEnd status, 0 when it returns,
// 1 with a one-line message on standard error when there is no terminal or
// an unexpected error escapes. The terminal is restored on every path.
//
// SIGTERM, SIGHUP and SIGQUIT end the program as they end any Unix program,
// once the body has unwound (its files closed) and the terminal is
// restored: the signal is raised again with its default action, so this
// does not return and the parent sees the program killed by that signal.
int RunProgram(const char* programName, const ProgramOptions& options,
               BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body);
// As with no options on the command line.
int RunProgram(const char* programName, BreakBehaviour breakBehaviour,
               const std::function<void(Console&)>& body);

}  // namespace console

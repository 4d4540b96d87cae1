#pragma once
// Runs a program body on the local terminal.
#include <functional>

#include "console.h"
#include "profile.h"
#include "run_ending.h"

namespace console {

// Opens the controlling terminal (standard input and output where they are
// terminals, else /dev/tty), enters raw mode and runs `body` on a Console
// that draws as `options` and the terminal's environment decide. The final
// picture is shown on every path the body can take, and the terminal is
// restored before this returns: the body's ProgramEnd status, 0 when it
// returns, 1 with a failure when there is no terminal or an unexpected
// error escapes, and the terminating signal (SIGTERM, SIGHUP, SIGQUIT)
// that arrived, if any.
RunEnding RunTerminal(const ProfileOptions& options, BreakBehaviour breakBehaviour,
                      const std::function<void(Console&)>& body);

}  // namespace console

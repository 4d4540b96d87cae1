#pragma once
// The hosts of the system the programs are built for, one file per
// system (posix_hosts.cpp, windows_hosts.cpp): which host the options
// choose, and how a run that a signal ended ends the process.
#include <functional>

#include "console.h"
#include "options.h"
#include "run_ending.h"

namespace console {

RunEnding RunOnSystemHost(const ProgramOptions& options, BreakBehaviour breakBehaviour,
                          const std::function<void(Console&)>& body);

// Ends the process by `signalNumber` as the system ends a program killed
// by it; returns the exit status for where the process goes on.
int EndBySystemSignal(int signalNumber);

}  // namespace console

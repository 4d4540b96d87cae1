#pragma once
// What the process learns about its terminal at start, read once: the
// environment variables that tell terminals apart and terminfo's optional
// capabilities. The only impure step of choosing an output profile; the
// choice itself is ChooseProfile.
#include <string_view>

#include "profile.h"

namespace console {

// The process's own variables; the views point into the environment.
TerminalEnvironment EnvironmentOfProcess();

// terminfo's entry for `term`; the safe set (all false) when `term` is
// empty or has no entry. The entry's file is read directly where libtinfo
// would find it first, else libtinfo is asked.
Capabilities TerminfoCapabilities(std::string_view term);
// The same, always through libtinfo's set-up of the terminal.
Capabilities LibraryCapabilities(std::string_view term);

// The profile for the terminal this process runs in.
OutputProfile ProfileOfTerminal(const ProfileOptions& options);

}  // namespace console

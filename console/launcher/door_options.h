#pragma once
// What the command line tells a door, the same on every system.
#include <chrono>

#include "door_start.h"
#include "options.h"

namespace console {

DoorTelnet DoorTelnetOf(TelnetChoice choice);
// --idle-limit's minutes, or the default limit.
std::chrono::minutes IdleLimitOf(const ProgramOptions& options);

}  // namespace console

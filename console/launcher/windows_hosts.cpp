#include "door_options.h"
#include "system_hosts.h"
#include "windows_door_run.h"
#include "windows_run.h"

namespace console {

// The output profile's options are for terminals and change nothing on
// the console; a door's caller gets the door's own profile.
RunEnding RunOnSystemHost(const ProgramOptions& options, BreakBehaviour breakBehaviour,
                          const std::function<void(Console&)>& body) {
  if (!options.doorFile.empty()) {
    return RunWindowsDoor(options.doorFile, DoorTelnetOf(options.telnet), IdleLimitOf(options),
                          breakBehaviour, body);
  }
  return RunWindowsConsole(breakBehaviour, body);
}

// Nothing on Windows ends a run by a signal.
int EndBySystemSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace console

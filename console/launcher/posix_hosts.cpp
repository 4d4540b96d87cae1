#include "door_options.h"
#include "door_run.h"
#include "signal_support.h"
#include "system_hosts.h"
#include "terminal_run.h"

namespace console {

RunEnding RunOnSystemHost(const ProgramOptions& options, BreakBehaviour breakBehaviour,
                          const std::function<void(Console&)>& body) {
  // A door talks to its caller's connection and needs no terminal.
  if (!options.doorFile.empty()) {
    return RunDoor(options.doorFile, DoorTelnetOf(options.telnet), IdleLimitOf(options),
                   breakBehaviour, body);
  }
  return RunTerminal(options.profile, breakBehaviour, body);
}

int EndBySystemSignal(int signalNumber) {
  EndBySignal(signalNumber);
  return 128 + signalNumber;
}

}  // namespace console

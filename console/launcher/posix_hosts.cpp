#include "door_limits.h"
#include "door_run.h"
#include "signal_support.h"
#include "system_hosts.h"
#include "terminal_run.h"

namespace console {
namespace {

DoorTelnet DoorTelnetOf(TelnetChoice choice) {
  switch (choice) {
    case TelnetChoice::kOn:
      return DoorTelnet::kOn;
    case TelnetChoice::kOff:
      return DoorTelnet::kOff;
    case TelnetChoice::kAuto:
      break;
  }
  return DoorTelnet::kAuto;
}

}  // namespace

RunEnding RunOnSystemHost(const ProgramOptions& options, BreakBehaviour breakBehaviour,
                          const std::function<void(Console&)>& body) {
  // A door talks to its caller's connection and needs no terminal.
  if (!options.doorFile.empty()) {
    std::chrono::minutes idleLimit =
        options.idleMinutes ? std::chrono::minutes(*options.idleMinutes) : kDefaultIdleLimit;
    return RunDoor(options.doorFile, DoorTelnetOf(options.telnet), idleLimit, breakBehaviour,
                   body);
  }
  return RunTerminal(options.profile, breakBehaviour, body);
}

int EndBySystemSignal(int signalNumber) {
  EndBySignal(signalNumber);
  return 128 + signalNumber;
}

}  // namespace console

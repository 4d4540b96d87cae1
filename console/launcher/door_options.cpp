#include "door_options.h"

#include "door_limits.h"

namespace console {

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

std::chrono::minutes IdleLimitOf(const ProgramOptions& options) {
  return options.idleMinutes ? std::chrono::minutes(*options.idleMinutes) : kDefaultIdleLimit;
}

}  // namespace console

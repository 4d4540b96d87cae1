#include "run_program.h"

#include <cstdio>

#include "door_limits.h"
#include "door_run.h"
#include "signal_support.h"
#include "terminal_run.h"
#include "visible_text.h"

namespace console {
namespace {

// The one ending of every run, on whichever host: the failure on standard
// error, then the exit status, or the end by the terminating signal that
// arrived.
int EndRun(const char* programName, const RunEnding& ending) {
  // The line may quote outside names: it stays one line, and inert.
  if (!ending.failure.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, VisibleText(ending.failure).c_str());
  }
  if (ending.endSignal != 0) {
    EndBySignal(ending.endSignal);
    return 128 + ending.endSignal;
  }
  return ending.status;
}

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

int RunProgram(const char* programName, const ProgramOptions& options,
               BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  // A door talks to its caller's connection and needs no terminal.
  if (!options.doorFile.empty()) {
    std::chrono::minutes idleLimit =
        options.idleMinutes ? std::chrono::minutes(*options.idleMinutes) : kDefaultIdleLimit;
    return EndRun(programName, RunDoor(options.doorFile, DoorTelnetOf(options.telnet), idleLimit,
                                       breakBehaviour, body));
  }
  return EndRun(programName, RunTerminal(options.profile, breakBehaviour, body));
}

int RunProgram(const char* programName, BreakBehaviour breakBehaviour,
               const std::function<void(Console&)>& body) {
  return RunProgram(programName, ProgramOptions{}, breakBehaviour, body);
}

}  // namespace console

#include "run_program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "door_run.h"
#include "terminal.h"
#include "terminal_device.h"
#include "terminfo.h"

namespace console {
namespace {

// How the run on the terminal ended.
struct Ending {
  int status = 0;
  int endSignal = 0;    // the terminating signal the program ends by; 0 for none
  std::string failure;  // for standard error, once the terminal is itself again
};

int RunBody(Console& console, const std::function<void(Console&)>& body, std::string& failure) {
  try {
    body(console);
    return 0;
  } catch (const ProgramEnd& end) {
    return end.ExitStatus();
  } catch (const std::exception& error) {
    failure = error.what();
    return 1;
  }
}

// The final picture is shown on every path the body can take; the caller
// restores the terminal settings afterwards.
Ending RunOnTerminal(Terminal& terminal, const OutputProfile& profile,
                     BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  Ending ending;
  try {
    terminal.EnterRawMode();
    TerminalDevice device(terminal, profile);
    Console console(device, breakBehaviour);
    ending.status = RunBody(console, body, ending.failure);
    try {
      console.Finish();
    } catch (const ProgramEnd&) {
      // A terminating signal while the terminal took nothing; the device
      // knows which.
    }
    device.Close();
    ending.endSignal = device.EndSignal();
  } catch (const ProgramEnd& end) {
    ending.status = end.ExitStatus();
  } catch (const std::exception& error) {
    ending.failure = error.what();
    ending.status = 1;
  }
  return ending;
}

}  // namespace

int RunProgram(const char* programName, const ProgramOptions& options,
               BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  // A door talks to its caller's connection and needs no terminal.
  if (!options.doorFile.empty())
    return RunDoor(programName, options.doorFile, breakBehaviour, body);
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) {
    std::fprintf(stderr,
                 "%s: needs a terminal, but standard input and output are not terminals and "
                 "/dev/tty cannot be opened\n",
                 programName);
    return 1;
  }
  OutputProfile profile = ProfileOfTerminal(options.profile);
  Ending ending = RunOnTerminal(*terminal, profile, breakBehaviour, body);
  // The message goes to a terminal that is itself again.
  terminal->Restore();
  // A terminating signal noted after the last look still counts; one after
  // the handlers went has had its default action already.
  if (ending.endSignal == 0) ending.endSignal = terminal->PendingEndSignal();
  if (!ending.failure.empty())
    std::fprintf(stderr, "%s: %s\n", programName, ending.failure.c_str());
  if (ending.endSignal != 0) {
    Terminal::EndBySignal(ending.endSignal);
    return 128 + ending.endSignal;
  }
  return ending.status;
}

int RunProgram(const char* programName, BreakBehaviour breakBehaviour,
               const std::function<void(Console&)>& body) {
  return RunProgram(programName, ProgramOptions{}, breakBehaviour, body);
}

}  // namespace console

#include "run_program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "terminal.h"
#include "terminal_device.h"
#include "terminfo.h"

namespace console {
namespace {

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
int RunOnTerminal(Terminal& terminal, const OutputProfile& profile, BreakBehaviour breakBehaviour,
                  const std::function<void(Console&)>& body, std::string& failure) {
  try {
    terminal.EnterRawMode();
    TerminalDevice device(terminal, profile.colourMode);
    Console console(device, breakBehaviour);
    int status = RunBody(console, body, failure);
    console.Finish();
    device.Close();
    return status;
  } catch (const ProgramEnd& end) {
    return end.ExitStatus();
  } catch (const std::exception& error) {
    failure = error.what();
    return 1;
  }
}

}  // namespace

int RunProgram(const char* programName, const ProgramOptions& options,
               BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) {
    std::fprintf(stderr,
                 "%s: needs a terminal, but standard input and output are not terminals and "
                 "/dev/tty cannot be opened\n",
                 programName);
    return 1;
  }
  OutputProfile profile = ProfileOfTerminal(options.profile);
  std::string failure;
  int status = RunOnTerminal(*terminal, profile, breakBehaviour, body, failure);
  // The message goes to a terminal that is itself again.
  terminal->Restore();
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", programName, failure.c_str());
  return status;
}

int RunProgram(const char* programName, BreakBehaviour breakBehaviour,
               const std::function<void(Console&)>& body) {
  return RunProgram(programName, ProgramOptions{}, breakBehaviour, body);
}

}  // namespace console

#include "windows_run.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "timed_console_host.h"
#include "windows_console.h"
#include "windows_device.h"

namespace console {
namespace {

RunEnding RunOnConsole(ConsoleHost& windowsConsole, BreakBehaviour breakBehaviour,
                       const std::function<void(Console&)>& body) {
  RunEnding ending;
  try {
    WindowsConsoleDevice device(windowsConsole);
    Console console(device, breakBehaviour);
    ending.status = RunBody(console, body, ending.failure);
    if (!device.Closing()) console.Finish();
  } catch (const ProgramEnd& end) {
    ending.status = end.ExitStatus();
  } catch (const std::exception& error) {
    ending.failure = error.what();
    ending.status = 1;
  }
  return ending;
}

}  // namespace

RunEnding RunWindowsConsole(BreakBehaviour breakBehaviour,
                            const std::function<void(Console&)>& body,
                            const std::optional<ConsoleTimeLimit>& timeLimit) {
  std::unique_ptr<WindowsConsole> windowsConsole = WindowsConsole::Open();
  if (!windowsConsole) return {1, 0, "needs a console, but standard input is not a console"};
  std::optional<TimedConsoleHost> timed;
  if (timeLimit) timed.emplace(*windowsConsole, timeLimit->limit, timeLimit->status);
  ConsoleHost& host = timed ? static_cast<ConsoleHost&>(*timed) : *windowsConsole;
  RunEnding ending = RunOnConsole(host, breakBehaviour, body);
  // The failure, and the time limit's line, go to the user's own console.
  windowsConsole->Restore();
  if (timed && timed->TimeRanOut()) std::printf("%s\n", timeLimit->line.c_str());
  return ending;
}

}  // namespace console

#include "windows_run.h"

#include <memory>
#include <string>

#include "console_cells.h"
#include "timed_console_host.h"
#include "windows_console.h"
#include "windows_device.h"

namespace console {
namespace {

// A program that stops on an error it shows (appgen's "Error N at
// pgm-ctr: S") ends with status 1 and no failure of the run itself.
constexpr int kErrorStopStatus = 1;

RunEnding RunOnConsole(ConsoleHost& windowsConsole, BreakBehaviour breakBehaviour,
                       const std::function<void(Console&)>& body, std::u16string& errorLine) {
  return EndingOfRun([&](RunEnding& ending) {
    WindowsConsoleDevice device(windowsConsole);
    Console console(device, breakBehaviour);
    ending.status = RunBody(console, body, ending.failure);
    if (ending.status == kErrorStopStatus && ending.failure.empty())
      errorLine = CursorRowText(console.screen());
    if (!device.Closing()) console.Finish();
  });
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
  std::u16string errorLine;
  RunEnding ending = RunOnConsole(host, breakBehaviour, body, errorLine);
  // The failure goes to the user's own console, and so do the error line
  // the program showed and the time limit's line: the program's buffer,
  // and the picture with it, are gone.
  windowsConsole->Restore();
  if (timed && timed->TimeRanOut()) {
    errorLine = std::u16string(timeLimit->line.begin(), timeLimit->line.end());
  }
  if (!errorLine.empty()) WindowsConsole::WriteLineToUserConsole(errorLine);
  return ending;
}

}  // namespace console

#include "windows_run.h"

#include <exception>
#include <memory>
#include <string>

#include "console_cells.h"
#include "windows_console.h"
#include "windows_device.h"

namespace console {
namespace {

// A program that stops on an error it shows (appgen's "Error N at
// pgm-ctr: S") ends with status 1 and no failure of the run itself.
constexpr int kErrorStopStatus = 1;

RunEnding RunOnConsole(WindowsConsole& windowsConsole, BreakBehaviour breakBehaviour,
                       const std::function<void(Console&)>& body, std::u16string& errorLine) {
  RunEnding ending;
  try {
    WindowsConsoleDevice device(windowsConsole);
    Console console(device, breakBehaviour);
    ending.status = RunBody(console, body, ending.failure);
    if (ending.status == kErrorStopStatus && ending.failure.empty())
      errorLine = CursorRowText(console.screen());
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

RunEnding RunWindowsConsole(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  std::unique_ptr<WindowsConsole> windowsConsole = WindowsConsole::Open();
  if (!windowsConsole) return {1, 0, "needs a console, but standard input is not a console"};
  std::u16string errorLine;
  RunEnding ending = RunOnConsole(*windowsConsole, breakBehaviour, body, errorLine);
  // The failure goes to the user's own console, and so does the error line
  // the program showed: its buffer, and the picture with it, are gone.
  windowsConsole->Restore();
  if (!errorLine.empty()) WindowsConsole::WriteLineToUserConsole(errorLine);
  return ending;
}

}  // namespace console

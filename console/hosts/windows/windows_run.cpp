#include "windows_run.h"

#include <exception>
#include <memory>
#include <string>

#include "windows_console.h"
#include "windows_device.h"

namespace console {
namespace {

RunEnding RunOnConsole(WindowsConsole& windowsConsole, BreakBehaviour breakBehaviour,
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

RunEnding RunWindowsConsole(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  std::unique_ptr<WindowsConsole> windowsConsole = WindowsConsole::Open();
  if (!windowsConsole) return {1, 0, "needs a console, but standard input is not a console"};
  RunEnding ending = RunOnConsole(*windowsConsole, breakBehaviour, body);
  // The failure goes to the user's own console.
  windowsConsole->Restore();
  return ending;
}

}  // namespace console

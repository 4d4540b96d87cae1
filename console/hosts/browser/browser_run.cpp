#include "browser_run.h"

#include <exception>

#include "browser_device.h"

namespace console {

RunEnding RunInBrowser(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  RunEnding ending;
  BrowserDevice device;
  Console console(device, breakBehaviour);
  try {
    body(console);
  } catch (const ProgramEnd& end) {
    ending.status = end.ExitStatus();
  } catch (const std::exception& error) {
    ending.status = 1;
    ending.failure = error.what();
  }
  console.Finish();
  device.Close();
  return ending;
}

}  // namespace console

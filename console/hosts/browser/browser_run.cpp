#include "browser_run.h"

#include "browser_device.h"

namespace console {

RunEnding RunInBrowser(BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  RunEnding ending;
  BrowserDevice device;
  Console console(device, breakBehaviour);
  ending.status = RunBody(console, body, ending.failure);
  console.Finish();
  device.Close();
  return ending;
}

}  // namespace console

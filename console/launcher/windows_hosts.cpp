#include "system_hosts.h"
#include "windows_run.h"

namespace console {

// The console is the one host on Windows so far; the output profile's
// options are for terminals and change nothing on it.
RunEnding RunOnSystemHost(const ProgramOptions& options, BreakBehaviour breakBehaviour,
                          const std::function<void(Console&)>& body) {
  if (!options.doorFile.empty()) return {kUsageStatus, 0, "--door is not available on Windows"};
  return RunWindowsConsole(breakBehaviour, body);
}

// Nothing on Windows ends a run by a signal.
int EndBySystemSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace console

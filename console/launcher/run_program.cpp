#include "run_program.h"

#include <cstdio>

#include "system_hosts.h"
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
  if (ending.endSignal != 0) return EndBySystemSignal(ending.endSignal);
  return ending.status;
}

}  // namespace

int RunProgram(const char* programName, const ProgramOptions& options,
               BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  return EndRun(programName, RunOnSystemHost(options, breakBehaviour, body));
}

int RunProgram(const char* programName, BreakBehaviour breakBehaviour,
               const std::function<void(Console&)>& body) {
  return RunProgram(programName, ProgramOptions{}, breakBehaviour, body);
}

}  // namespace console

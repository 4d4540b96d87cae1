#include "terminal_run.h"

#include <memory>
#include <string>

#include "terminal.h"
#include "terminal_device.h"
#include "terminfo.h"

namespace console {
namespace {

// The caller restores the terminal settings afterwards.
RunEnding RunOnTerminal(Terminal& terminal, const OutputProfile& profile,
                        BreakBehaviour breakBehaviour, const std::function<void(Console&)>& body) {
  return EndingOfRun([&](RunEnding& ending) {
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
  });
}

}  // namespace

RunEnding RunTerminal(const ProfileOptions& options, BreakBehaviour breakBehaviour,
                      const std::function<void(Console&)>& body) {
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) {
    return {1, 0,
            "needs a terminal, but standard input and output are not terminals and /dev/tty "
            "cannot be opened"};
  }
  OutputProfile profile = ProfileOfTerminal(options);
  RunEnding ending = RunOnTerminal(*terminal, profile, breakBehaviour, body);
  // The failure goes to a terminal that is itself again.
  terminal->Restore();
  // A terminating signal noted after the last look still counts; one after
  // the handlers went has had its default action already.
  if (ending.endSignal == 0) ending.endSignal = terminal->PendingEndSignal();
  return ending;
}

}  // namespace console

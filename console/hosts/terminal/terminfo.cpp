#include "terminfo.h"

#include <cstdlib>
#include <string>

// term.h defines macros named after every capability (lines, columns,
// bell, ...), so it comes last and stays in this file.
#include <term.h>

namespace console {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool HasString(const char* name) {
  const char* value = tigetstr(name);
  // (char*)-1 means "not a string capability", null "absent".
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

}  // namespace

TerminalEnvironment EnvironmentOfProcess() {
  TerminalEnvironment environment;
  environment.term = Variable("TERM");
  environment.colorTerm = Variable("COLORTERM");
  environment.sty = Variable("STY");
  environment.xtermVersion = Variable("XTERM_VERSION");
  environment.kittyWindowId = Variable("KITTY_WINDOW_ID");
  environment.alacrittySocket = Variable("ALACRITTY_SOCKET");
  environment.alacrittyLog = Variable("ALACRITTY_LOG");
  environment.alacrittyWindowId = Variable("ALACRITTY_WINDOW_ID");
  environment.mlterm = Variable("MLTERM");
  return environment;
}

Capabilities TerminfoCapabilities(std::string_view term) {
  Capabilities capabilities;
  if (term.empty()) return capabilities;
  std::string name(term);
  int error = 0;
  TERMINAL* previous = cur_term;
  // No file descriptor: only the entry is wanted, not the terminal's size
  // or modes; with `error` given, a missing entry is reported, not fatal.
  if (setupterm(name.c_str(), -1, &error) == 0) {  // 0 is OK
    capabilities.bce = tigetflag("bce") > 0;
    capabilities.ech = HasString("ech");
    capabilities.el = HasString("el");
    capabilities.rep = HasString("rep");
    capabilities.blink = HasString("blink");
  }
  // The entry read, freed whether or not it would do: for a hardcopy
  // terminal setupterm fails and still leaves the entry it read current.
  if (cur_term != previous) {
    del_curterm(cur_term);
    set_curterm(previous);
  }
  return capabilities;
}

OutputProfile ProfileOfTerminal(const ProfileOptions& options) {
  TerminalEnvironment environment = EnvironmentOfProcess();
  return ChooseProfile(environment, TerminfoCapabilities(environment.term), options);
}

}  // namespace console

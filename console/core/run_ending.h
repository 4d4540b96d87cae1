#pragma once
// How a run on a host ended, handed to the launcher, which reports it once
// the host has given the terminal or the connection back.
#include <string>

namespace console {

struct RunEnding {
  int status = 0;
  int endSignal = 0;    // the terminating signal the program ends by; 0 for none
  std::string failure;  // one line for standard error; empty for none
};

}  // namespace console

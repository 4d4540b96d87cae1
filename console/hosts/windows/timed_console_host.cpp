#include "timed_console_host.h"

#include <algorithm>

#include "console.h"

namespace console {

using std::chrono::milliseconds;

TimedConsoleHost::TimedConsoleHost(ConsoleHost& console, milliseconds limit, int timeUpStatus)
    : console_(console),
      timeUp_(Clock::now() + std::max(limit, milliseconds::zero())),
      timeUpStatus_(timeUpStatus) {}

void TimedConsoleHost::Wait(std::optional<milliseconds> timeout) {
  // Rounded up: a wait that ends a little early would only wake to wait again.
  milliseconds left =
      std::max(std::chrono::ceil<milliseconds>(timeUp_ - Clock::now()), milliseconds::zero());
  console_.Wait(timeout ? std::min(*timeout, left) : left);
}

ConsoleNotes TimedConsoleHost::TakeNotes() {
  ConsoleNotes notes = console_.TakeNotes();
  if (!notes.closing && Clock::now() >= timeUp_) {
    ranOut_ = true;
    throw ProgramEnd(timeUpStatus_);
  }
  return notes;
}

}  // namespace console

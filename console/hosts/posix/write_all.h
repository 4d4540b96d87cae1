#pragma once
// Writing to a descriptor that may stop taking bytes (a terminal that
// nobody reads, a socket whose far end stalls) without ever blocking for
// good: the descriptor is non-blocking, and a wait for room is a poll()
// that the signal handlers' wake-up pipe ends as well, so that the caller
// can give up when a signal asks the program to end.
#include <functional>
#include <string_view>

namespace console {

enum class WriteOutcome {
  kWritten,  // all of it
  kGaveUp,   // `giveUp` said so while `fd` took no more
  kFailed,   // the descriptor is gone or broken
};

// Writes `bytes` to the non-blocking `fd`, removing from `bytes` what went
// out. Whenever `fd` takes no more, `giveUp` is asked first; unless it says
// so, poll() waits for room or for `wakeFd` (-1: none) to become readable.
// A wake-up is drained and `giveUp` asked again, so whatever `giveUp` looks
// at must outlive the drain (flags the handlers set, not the pipe's bytes).
WriteOutcome WriteAll(int fd, std::string_view& bytes, int wakeFd,
                      const std::function<bool()>& giveUp);

}  // namespace console

#include "read_available.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace console {

InputState ReadAvailable(int fd, std::string& bytes, std::size_t most, bool nonBlocking) {
  char chunk[4096];
  std::size_t taken = 0;
  while (taken < most) {
    if (!nonBlocking) {
      pollfd readable{fd, POLLIN, 0};
      int ready = poll(&readable, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return InputState::kHungUp;
      if (ready == 0) return InputState::kOpen;
      if ((readable.revents & POLLIN) == 0) return InputState::kHungUp;
    }
    std::size_t asked = std::min(sizeof chunk, most - taken);
    ssize_t got = read(fd, chunk, asked);
    if (got < 0 && errno == EINTR) continue;
    // Nothing there (or another reader of the same descriptor took it first).
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return InputState::kOpen;
    if (got <= 0) return InputState::kHungUp;
    bytes.append(chunk, static_cast<std::size_t>(got));
    taken += static_cast<std::size_t>(got);
    // A short read took all there was: asking poll() again would only say
    // so, one more system call between a key and its echo.
    if (static_cast<std::size_t>(got) < asked) return InputState::kOpen;
  }
  return InputState::kOpen;
}

}  // namespace console

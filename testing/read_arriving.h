#pragma once
// What a program under test has sent on a pipe or a socket, read for as
// long as more keeps coming.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "time_scale.h"

namespace testing_support {

// Reads `fd` while it turns readable within `firstWait` (for the first
// read) and then within `quiet` (for each later one); stops early at end
// of file or an error.
inline std::string ReadArriving(int fd, std::chrono::milliseconds firstWait,
                                std::chrono::milliseconds quiet) {
  std::string got;
  char chunk[65536];
  pollfd readable{fd, POLLIN, 0};
  int wait = static_cast<int>(Scaled(firstWait).count());
  while (poll(&readable, 1, wait) == 1) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
    wait = static_cast<int>(Scaled(quiet).count());
  }
  return got;
}

}  // namespace testing_support

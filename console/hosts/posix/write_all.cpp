#include "write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "signal_support.h"

namespace console {
namespace {

// kWritten once `fd` has room again.
WriteOutcome WaitForRoom(int fd, int wakeFd, const std::function<bool()>& giveUp) {
  for (;;) {
    if (giveUp()) return WriteOutcome::kGaveUp;
    // A descriptor of -1 is skipped by poll.
    pollfd watched[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return WriteOutcome::kFailed;
    }
    if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return WriteOutcome::kFailed;
    if ((watched[1].revents & POLLIN) != 0) WakePipe::Drain(wakeFd);
    if ((watched[0].revents & POLLOUT) != 0) return WriteOutcome::kWritten;
  }
}

}  // namespace

WriteOutcome WriteAll(int fd, std::string_view& bytes, int wakeFd,
                      const std::function<bool()>& giveUp) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    // A descriptor left blocking by mistake is still interrupted by a
    // signal handler installed without SA_RESTART: look at the flags then.
    if (written < 0 && errno == EINTR) {
      if (giveUp()) return WriteOutcome::kGaveUp;
      continue;
    }
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return WriteOutcome::kFailed;
    WriteOutcome waited = WaitForRoom(fd, wakeFd, giveUp);
    if (waited != WriteOutcome::kWritten) return waited;
  }
  return WriteOutcome::kWritten;
}

}  // namespace console

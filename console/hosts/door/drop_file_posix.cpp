// Reading a drop file on POSIX: either case of its name, a regular file
// only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "drop_file.h"

namespace console {
namespace {

std::string WithLastComponent(const std::string& path, int (*convert)(int)) {
  std::size_t start = path.rfind('/') + 1;  // npos + 1 is 0
  std::string changed = path;
  for (std::size_t i = start; i < changed.size(); ++i) {
    changed[i] = static_cast<char>(convert(static_cast<unsigned char>(changed[i])));
  }
  return changed;
}

// The descriptor of the first name that exists, or -1 with errno from the
// name as given.
int OpenEitherCase(const std::string& path) {
  // Non-blocking: a FIFO planted at the name must not hold the open up.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  for (int (*convert)(int) : {::tolower, ::toupper}) {
    std::string other = WithLastComponent(path, convert);
    if (other == path) continue;
    int otherFd = open(other.c_str(), kFlags);
    if (otherFd >= 0 || errno != ENOENT) return otherFd;
  }
  errno = ENOENT;
  return -1;
}

// The whole file, or a message.
DropFileRead ReadText(const std::string& path, int fd, std::string& text) {
  struct stat status {};
  if (fstat(fd, &status) != 0)
    return DropFileFailure(path + ": cannot be read: " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return DropFileFailure(path + ": is not a regular file");
  if (status.st_size > static_cast<off_t>(kLargestDropFile))
    return DropFileFailure(path + ": is too large for a drop file");
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DropFileFailure(path + ": cannot be read: " + std::strerror(errno));
    if (got == 0) return {};
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > kLargestDropFile) {
      return DropFileFailure(path + ": is too large for a drop file");
    }
  }
}

}  // namespace

DropFileRead ReadDropFile(const std::string& path) {
  int fd = OpenEitherCase(path);
  if (fd < 0) return DropFileFailure(path + ": cannot be read: " + std::strerror(errno));
  std::string text;
  DropFileRead failure = ReadText(path, fd, text);
  close(fd);
  if (!failure.error.empty()) return failure;
  return ParseDropFile(path, text);
}

}  // namespace console

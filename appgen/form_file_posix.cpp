// The form file on POSIX systems: open, write and close.
#include "form_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace appgen {
namespace {

struct ErrorMapping {
  int errnoValue;
  int errorNumber;
};

constexpr int kAccessDenied = 75;
constexpr int kOtherDeviceFailure = 57;
constexpr ErrorMapping kErrorNumbers[] = {
    {EACCES, 75}, {EPERM, 75},  {EISDIR, 75}, {EROFS, 70},  {ENXIO, 71},
    {ENODEV, 71}, {EMFILE, 67}, {ENFILE, 67}, {ENOENT, 76}, {ENOTDIR, 76},
    {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61},  {EIO, 72},
};

FormFileError ErrorFromErrno(int step) { return FormFileError(ErrorNumberFor(errno), step); }

// Whatever stands at the name and is not a regular file (a symbolic link,
// FIFO, socket, device or directory) is access denied, whichever errno the
// open gave for it (ELOOP, ENXIO, EISDIR ...).
int OpenErrorNumber(const std::filesystem::path& path, int errnoValue) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return kAccessDenied;
  return ErrorNumberFor(errnoValue);
}

// False when another run holds the form. An open-file-description lock (or
// flock on a kernel without those) belongs to this open of the file and
// goes with its close. A file system without locks leaves the form
// unlocked, as it was before locks.
bool LockExclusively(int descriptor) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(descriptor, F_OFD_SETLK, &whole) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  if (errno == EINVAL) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
  }
  return true;
}

// Opens the existing file at `path` for writing or, when there is none,
// creates it; `created` says which. -1 with errno when neither can be done.
int OpenOrCreate(const std::filesystem::path& path, bool& created) {
  // Not through a symbolic link, and without waiting for a FIFO's reader
  // or a device; not emptied yet (no O_TRUNC): it may be someone else's.
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  for (;;) {
    created = false;
    int descriptor = ::open(path.c_str(), kFlags);
    if (descriptor < 0 && errno == ENOENT) {
      created = true;
      descriptor = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      // Something appeared at the name meanwhile: it is looked at again.
      if (descriptor < 0 && errno == EEXIST) continue;
    }
    if (descriptor >= 0 || errno != EINTR) return descriptor;
  }
}

// A form that nobody may write is read-only, as the PC's read-only
// attribute was for every user: root, whom permissions do not stop, too.
// One that this open has just made (under a umask that takes every write
// bit) is the run's own.
bool ReadOnly(const struct stat& status, bool created) {
  return !created && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

int ErrorNumberFor(int errnoValue) {
  for (const ErrorMapping& mapping : kErrorNumbers)
    if (mapping.errnoValue == errnoValue) return mapping.errorNumber;
  return kOtherDeviceFailure;
}

void FormFile::Release(Handle handle) { ::close(static_cast<int>(handle)); }

void FormFile::Write(std::string_view bytes, int step) {
  while (!bytes.empty()) {
    ssize_t written = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw ErrorFromErrno(step);
    // A write that takes nothing would loop for ever; the device is full.
    if (written == 0) throw FormFileError(ErrorNumberFor(ENOSPC), step);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The descriptor is released even when close reports an error (retrying
// could close a descriptor that another open has reused).
void FormFile::Close() {
  if (!IsOpen()) return;
  int result = ::close(static_cast<int>(std::exchange(handle_, kNoFile)));
  if (result != 0 && errno != EINTR) throw ErrorFromErrno(form_step::kClose);
}

FormFile OpenFormFile(const std::filesystem::path& path) {
  constexpr int kStep = form_step::kCreate;
  bool created = false;
  int descriptor = OpenOrCreate(path, created);
  if (descriptor < 0) throw FormFileError(OpenErrorNumber(path, errno), kStep);
  FormFile file(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw ErrorFromErrno(kStep);
  if (!S_ISREG(status.st_mode) || ReadOnly(status, created))
    throw FormFileError(kAccessDenied, kStep);
  if (!LockExclusively(descriptor)) throw FormFileError(kAccessDenied, kStep);
  if (::ftruncate(descriptor, 0) != 0) throw ErrorFromErrno(kStep);
  int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
    throw ErrorFromErrno(kStep);
  return file;
}

}  // namespace appgen

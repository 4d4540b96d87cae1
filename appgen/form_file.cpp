#include "form_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <utility>

namespace appgen {
namespace {

struct ErrorMapping {
  int errnoValue;
  int errorNumber;
};

constexpr int kOtherDeviceFailure = 57;
constexpr ErrorMapping kErrorNumbers[] = {
    {EACCES, 75}, {EPERM, 75},  {EISDIR, 75}, {EROFS, 70},  {ENXIO, 71},
    {ENODEV, 71}, {EMFILE, 67}, {ENFILE, 67}, {ENOENT, 76}, {ENOTDIR, 76},
    {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61},  {EIO, 72},
};

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTitleLine =
    "                       .\xF9\xF8"
    "QoR aPPLiCaTioN\xF8\xF9.";
FormFileError ErrorFromErrno(int step) { return FormFileError(ErrorNumberFor(errno), step); }

}  // namespace

int ErrorNumberFor(int errnoValue) {
  for (const ErrorMapping& mapping : kErrorNumbers)
    if (mapping.errnoValue == errnoValue) return mapping.errorNumber;
  return kOtherDeviceFailure;
}

std::string_view FormFileName(Kind kind) { return KindRowOf(kind).formFileName; }

FormFile::FormFile(FormFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FormFile& FormFile::operator=(FormFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FormFile::~FormFile() {
  if (IsOpen()) ::close(descriptor_);
}

void FormFile::Write(std::string_view bytes, int step) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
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
  int result = ::close(std::exchange(descriptor_, -1));
  if (result != 0 && errno != EINTR) throw ErrorFromErrno(form_step::kClose);
}

FormFile CreateFormFile(Kind kind, const std::filesystem::path& directory) {
  std::filesystem::path path = directory / FormFileName(kind);
  for (;;) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor >= 0) return FormFile(descriptor);
    if (errno != EINTR) throw ErrorFromErrno(form_step::kCreate);
  }
}

void WriteFormFile(FormFile& file, Kind kind, const Answers& answers) {
  int step = form_step::kFirstLine;
  auto writeLine = [&file, &step](std::string_view text, std::string_view answer = {}) {
    file.Write(text, step);
    file.Write(answer, step);
    file.Write(kLineEnd, step);
    ++step;
  };
  writeLine({});
  writeLine(kTitleLine);
  const KindRow& row = KindRowOf(kind);
  writeLine(row.formKindLine);
  writeLine({});
  writeLine({});
  for (std::span<const FormLine> section : row.formSections)
    for (const FormLine& line : section) writeLine(line.label, answers.*line.variable);
}

}  // namespace appgen

#include "form_file.h"

#include <span>
#include <string>
#include <utility>

namespace appgen {
namespace {

struct Win32ErrorMapping {
  std::uint32_t win32Error;
  int errorNumber;
};

// Win32's error codes, as winerror.h numbers them.
namespace win32 {
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kTooManyOpenFiles = 4;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kWriteProtect = 19;
constexpr std::uint32_t kNotReady = 21;
constexpr std::uint32_t kCrc = 23;
constexpr std::uint32_t kWriteFault = 29;
constexpr std::uint32_t kReadFault = 30;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kLockViolation = 33;
constexpr std::uint32_t kHandleDiskFull = 39;
constexpr std::uint32_t kDiskFull = 112;
constexpr std::uint32_t kFileTooLarge = 223;
constexpr std::uint32_t kIoDevice = 1117;
constexpr std::uint32_t kDiskQuotaExceeded = 1295;
}  // namespace win32

constexpr Win32ErrorMapping kWin32ErrorNumbers[] = {
    {win32::kAccessDenied, 75},      {win32::kSharingViolation, 75}, {win32::kLockViolation, 75},
    {win32::kWriteProtect, 70},      {win32::kNotReady, 71},         {win32::kTooManyOpenFiles, 67},
    {win32::kPathNotFound, 76},      {win32::kFileNotFound, 76},     {win32::kDiskFull, 61},
    {win32::kHandleDiskFull, 61},    {win32::kFileTooLarge, 61},     {win32::kDiskQuotaExceeded, 61},
    {win32::kCrc, 72},               {win32::kWriteFault, 72},       {win32::kReadFault, 72},
    {win32::kIoDevice, 72},
};
constexpr int kOtherDeviceFailure = 57;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTitleLine =
    "                       .\xF9\xF8"
    "QoR aPPLiCaTioN\xF8\xF9.";

}  // namespace

int ErrorNumberForWin32(std::uint32_t win32Error) {
  for (const Win32ErrorMapping& mapping : kWin32ErrorNumbers)
    if (mapping.win32Error == win32Error) return mapping.errorNumber;
  return kOtherDeviceFailure;
}

std::string_view FormFileName(Kind kind) { return KindRowOf(kind).formFileName; }

FormFile::FormFile(FormFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}

FormFile& FormFile::operator=(FormFile&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Release(handle_);
    handle_ = std::exchange(other.handle_, kNoFile);
  }
  return *this;
}

FormFile::~FormFile() {
  if (IsOpen()) Release(handle_);
}

FormFile CreateFormFile(Kind kind, const std::filesystem::path& directory) {
  return OpenFormFile(directory / FormFileName(kind));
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

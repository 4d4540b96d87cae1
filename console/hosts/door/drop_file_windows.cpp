// Reading a drop file on Windows: a file on a disk only.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "drop_file.h"

namespace console {
namespace {

std::string CannotRead(const std::string& path) {
  return path +
         ": cannot be read: " + std::system_category().message(static_cast<int>(GetLastError()));
}

// The whole file, or a message.
DropFileRead ReadText(const std::string& path, HANDLE file, std::string& text) {
  // A pipe or a device planted at the name must not hold the program up.
  if (GetFileType(file) != FILE_TYPE_DISK) return DropFileFailure(path + ": is not a regular file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return DropFileFailure(CannotRead(path));
  if (size.QuadPart > static_cast<LONGLONG>(kLargestDropFile)) {
    return DropFileFailure(path + ": is too large for a drop file");
  }
  text.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
    return DropFileFailure(CannotRead(path));
  }
  text.resize(got);
  return {};
}

}  // namespace

DropFileRead ReadDropFile(const std::string& path) {
  HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DropFileFailure(CannotRead(path));
  std::string text;
  DropFileRead failure = ReadText(path, file, text);
  CloseHandle(file);
  if (!failure.error.empty()) return failure;
  return ParseDropFile(path, text);
}

}  // namespace console

// The form file on Windows: open, write and close, in Win32's terms.
#include <windows.h>

#include <string>
#include <utility>

#include "form_file.h"

namespace appgen {
namespace {

constexpr int kAccessDenied = 75;

HANDLE HandleOf(FormFile::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

FormFileError LastError(int step) { return FormFileError(ErrorNumberForWin32(GetLastError()), step); }

// The last part of a path, after its last separator.
std::wstring_view LastPart(std::wstring_view path) {
  std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// Whether the file the handle reaches is the one named `path`, not one
// that a link at that name leads to. Windows shows a link or a junction
// opened with FILE_FLAG_OPEN_REPARSE_POINT by its attribute; wine shows a
// Unix symbolic link as the file it leads to, whose own name the final
// path then gives.
bool ReachedByItsOwnName(HANDLE file, const std::filesystem::path& path) {
  std::wstring finalPath(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetFinalPathNameByHandleW(file, finalPath.data(),
                                             static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return true;  // no name to compare: the attributes have spoken
    if (length < finalPath.size()) {
      finalPath.resize(length);
      break;
    }
    finalPath.resize(length);
  }
  std::wstring_view own = LastPart(path.native());
  std::wstring_view reached = LastPart(finalPath);
  return CompareStringOrdinal(own.data(), static_cast<int>(own.size()), reached.data(),
                              static_cast<int>(reached.size()), TRUE) == CSTR_EQUAL;
}

// A plain file on a disk: no directory, device, pipe, link or junction,
// and not read-only.
bool IsWritablePlainFile(HANDLE file, const std::filesystem::path& path) {
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return false;
  constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                             FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY;
  if (information.dwFileAttributes & kRefused) return false;
  return ReachedByItsOwnName(file, path);
}

}  // namespace

void FormFile::Release(Handle handle) { CloseHandle(HandleOf(handle)); }

void FormFile::Write(std::string_view bytes, int step) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(handle_), bytes.data(), chunk, &written, nullptr)) throw LastError(step);
    // A write that takes nothing would loop for ever; the disk is full.
    if (written == 0) throw FormFileError(ErrorNumberForWin32(ERROR_DISK_FULL), step);
    bytes.remove_prefix(written);
  }
}

void FormFile::Close() {
  if (!IsOpen()) return;
  if (!CloseHandle(HandleOf(std::exchange(handle_, kNoFile)))) throw LastError(form_step::kClose);
}

FormFile OpenFormFile(const std::filesystem::path& path) {
  constexpr int kStep = form_step::kCreate;
  // Written by this run alone (others may read), the link itself opened
  // rather than what it leads to, and not emptied yet: it may be someone
  // else's. The bytes go out as they are; nothing translates line ends.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw LastError(kStep);
  FormFile form(reinterpret_cast<FormFile::Handle>(file));
  if (!IsWritablePlainFile(file, path)) throw FormFileError(kAccessDenied, kStep);
  if (!SetEndOfFile(file)) throw LastError(kStep);
  return form;
}

}  // namespace appgen

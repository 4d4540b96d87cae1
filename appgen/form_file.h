#pragma once
// The application form file: created or emptied when the kind is chosen,
// written piece by piece after the last answer, closed at the program's end.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>

#include "answers.h"
#include "kind.h"

namespace appgen {

// Where in the file's life an operation failed; shown in the error report
// so that a user's report tells which operation it was.
namespace form_step {
inline constexpr int kCreate = 1;
// Writing line n of the form (1-5 the header, 6 on the answers) is step
// kFirstLine + n - 1.
inline constexpr int kFirstLine = 11;
inline constexpr int kClose = 30;
}  // namespace form_step

// A failing file operation, with the program's error number for it.
class FormFileError : public std::exception {
 public:
  FormFileError(int errorNumber, int step) : errorNumber_(errorNumber), step_(step) {}
  int ErrorNumber() const { return errorNumber_; }
  int Step() const { return step_; }
  const char* what() const noexcept override { return "form file operation failed"; }

 private:
  int errorNumber_;
  int step_;
};

// The program's error number for an errno value (POSIX builds).
int ErrorNumberFor(int errnoValue);
// The program's error number for a Win32 error code (GetLastError()).
int ErrorNumberForWin32(std::uint32_t win32Error);

std::string_view FormFileName(Kind kind);

// Owns the open form; the destructor closes it quietly (break and error
// paths), Close() closes it and reports a failure. The opening, writing
// and closing are each system's own (form_file_posix.cpp,
// form_file_windows.cpp); what is written is the same everywhere.
class FormFile {
 public:
  // A file descriptor, or a Windows HANDLE's value.
  using Handle = std::intptr_t;
  // No file: -1 is neither a descriptor nor a file's HANDLE.
  static constexpr Handle kNoFile = -1;

  FormFile() = default;
  explicit FormFile(Handle handle) : handle_(handle) {}
  FormFile(FormFile&& other) noexcept;
  FormFile& operator=(FormFile&& other) noexcept;
  FormFile(const FormFile&) = delete;
  FormFile& operator=(const FormFile&) = delete;
  ~FormFile();

  bool IsOpen() const { return handle_ != kNoFile; }
  // Writes all of `bytes`; throws FormFileError with `step` on failure.
  void Write(std::string_view bytes, int step);
  void Close();

 private:
  // Closes `handle`, ignoring a failure.
  static void Release(Handle handle);

  Handle handle_ = kNoFile;
};

// Opens the form at `path` for writing, creating it (mode 0666 under the
// umask) or emptying an existing one, and locks it for this run. Only a
// regular file is opened, never through a symbolic link and never waiting:
// a link, FIFO, socket, device or directory at the name, or a form that
// another run holds, is error 75 at step kCreate and is left as it was.
// A hard link is a name of a regular file like any other and is written.
// On Windows the same holds in its terms: a symbolic link or junction at
// the name, anything but a file on a disk, a read-only file and a form
// that another run holds (no sharing for writing) are error 75.
FormFile OpenFormFile(const std::filesystem::path& path);
// Opens the kind's form in `directory` (empty: the current directory).
FormFile CreateFormFile(Kind kind, const std::filesystem::path& directory = {});
// Writes the header and the kind's answer lines.
void WriteFormFile(FormFile& file, Kind kind, const Answers& answers);

}  // namespace appgen

#pragma once
// The Windows build's programs (make windows), for the tests that run them
// under wine; QOR_WINDOWS_BUILD in the environment names another build.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "virtual_run.h"

namespace testing_support {

// The Windows build's file, or "" when there is none.
inline std::string WindowsProgram(const char* relativePath) {
  const char* folder = std::getenv("QOR_WINDOWS_BUILD");
  std::filesystem::path path =
      std::filesystem::path(folder ? folder : QOR_WINDOWS_BUILD_DIR) / relativePath;
  return std::filesystem::exists(path) ? path.string() : std::string();
}

inline const Program kWindowsAppgen{"appgen/appgen.exe", console::BreakBehaviour::kEndAtNextKey,
                                    AppgenBody};
inline const Program kWindowsLitview{"litview/litview.exe",
                                     console::BreakBehaviour::kCaretAtNextOperation, LitviewBody};

}  // namespace testing_support

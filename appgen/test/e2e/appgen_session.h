#pragma once
// Drives the real appgen binary in a pseudo-terminal the way a user would:
// it waits for each screen before typing, since keys typed ahead into the
// menu are lost by design.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"

namespace appgen::test {

inline const std::string kDownKey = "\x1b[B";
inline const std::string kUpKey = "\x1b[A";
inline const std::string kEnterKey = "\r";
inline const std::string kBreakKey = "\x03";

inline std::string AppgenPath() { return testing_support::ProgramPath("QOR_APPGEN"); }

inline testing_support::PtyOptions AppgenOptions(const std::filesystem::path& workingDirectory,
                                                 std::vector<std::string> argv = {}) {
  testing_support::PtyOptions options;
  options.argv = argv.empty() ? std::vector<std::string>{AppgenPath()} : std::move(argv);
  options.workingDirectory = workingDirectory.string();
  return options;
}

class AppgenSession {
 public:
  explicit AppgenSession(testing_support::PtyOptions options) : program_(std::move(options)) {}

  testing_support::PtyProgram& Program() { return program_; }

  bool CellIs(int row, int column, const char* glyph) const {
    return program_.CellAt(row, column).glyph == glyph;
  }
  // The panel prompt, drawn and waiting (its "∙" at column 54).
  bool WaitForPanelPrompt() {
    return program_.WaitUntil([this] { return CellIs(22, 54, "∙") && CellIs(22, 56, "l"); });
  }
  bool WaitForHighlight(int row) {
    return program_.WaitUntil([this, row] { return program_.CellAt(row, 57).background == 1; });
  }
  bool WaitForCursorAt(int row, int column) {
    return program_.WaitUntil([this, row, column] {
      return program_.CursorRow() == row && program_.CursorColumn() == column &&
             program_.CursorVisible();
    });
  }
  bool WaitForError() {
    return program_.WaitUntil(
        [this] { return program_.ScreenText().find(" at pgm-ctr: ") != std::string::npos; });
  }
  // The start-up sequence up to the menu.
  void ReachTheMenu() {
    ASSERT_TRUE(WaitForPanelPrompt()) << program_.ScreenText();
    program_.Type(" ");
    ASSERT_TRUE(WaitForHighlight(14)) << program_.ScreenText();
  }
  // The error report, e.g. "Error 75 at pgm-ctr: 1", without what the
  // screen shows behind it on the same row.
  std::string ErrorReport() const {
    const std::string marker = " at pgm-ctr: ";
    for (int row = 1; row <= 25; ++row) {
      std::string text = program_.RowText(row);
      std::size_t at = text.find("Error ");
      std::size_t step = text.find(marker, at == std::string::npos ? 0 : at);
      if (at == std::string::npos || step == std::string::npos) continue;
      std::size_t end = text.find_first_not_of("0123456789", step + marker.size());
      return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return {};
  }

 private:
  testing_support::PtyProgram program_;
};

// The process id of this process's child running appgen; the harness keeps
// its own, so it is looked up in /proc.
inline std::optional<int> AppgenChildProcess() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.find("(appgen)") == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (parent == ::getpid()) return std::stoi(entry.path().filename().string());
  }
  return std::nullopt;
}

// The lowest descriptor number the process does not use.
inline int LowestFreeDescriptor(int pid) {
  std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  int candidate = 0;
  while (std::filesystem::exists(fds / std::to_string(candidate))) ++candidate;
  return candidate;
}

inline bool TerminalRestored(const testing_support::PtyProgram& program) {
  termios now = program.Settings();
  termios before = program.SettingsAtStart();
  return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag &&
         now.c_oflag == before.c_oflag && program.CursorVisible();
}

}  // namespace appgen::test

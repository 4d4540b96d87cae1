#pragma once
// Drives the real appgen binary in a pseudo-terminal the way a user would:
// it waits for each screen before typing, since keys typed ahead into the
// menu are lost by design.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cp437.h"
#include "pty_harness.h"

namespace appgen::test {

inline const std::string kDownKey = "\x1b[B";
inline const std::string kUpKey = "\x1b[A";
inline const std::string kEnterKey = "\r";
inline const std::string kBreakKey = "\x03";
// Once the first answer field of an Artist run shows: the eleven answers
// with the two page keys between them; then the five closing keys (the
// prompt after the last page, the closing panel's, the three credits').
inline const std::string kArtistPageKeys[] = {"", " ", " "};
inline const int kArtistFields[] = {4, 3, 4};
inline const std::string kClosingKeys = "     ";

// Keys that type `answers` (each followed by Enter) into the Artist flow's
// fields from the first one on, with the page keys between pages.
inline std::string ArtistAnswerKeys(const std::vector<std::string>& answers) {
  std::string keys;
  std::size_t next = 0;
  for (int page = 0; page < 3; ++page) {
    keys += kArtistPageKeys[page];
    for (int field = 0; field < kArtistFields[page]; ++field) {
      keys += (next < answers.size() ? answers[next] : "") + kEnterKey;
      ++next;
    }
  }
  return keys;
}

// The Artist form with `answers` (missing ones empty), byte for byte.
inline std::string ArtistForm(const std::vector<std::string>& answers) {
  const char* labels[] = {
      "               HaNDLe ·· ", "            ReaL∙NaMe ·· ", "           BiRTH∙dAtE ·· ",
      "            HoMe∙FoNe ·· ", "      PeRSoNaL∙aFFiLS ·· ", "           eXPeRieNCe ·· ",
      "      WHy∙You∙WaNT∙iN ·· ", "     BoaRD∙ReFeReNCeS ·· ", "     ReFeReNCe∙NuMBeR ·· ",
      "       uSeR∙ReFeReNCe ·· ", "           LaST∙WoRDS ·· "};
  auto cp437 = [](std::string_view utf8) { return console::Utf8ToCp437(utf8).value(); };
  std::string form = "\r\n" + cp437("                       .∙°QoR aPPLiCaTioN°∙.") + "\r\n" +
                     cp437("                       °∙.    ·aRTiST·   .∙°") + "\r\n\r\n\r\n";
  for (std::size_t i = 0; i < std::size(labels); ++i)
    form += cp437(labels[i]) + (i < answers.size() ? answers[i] : "") + "\r\n";
  return form;
}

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
  bool WaitForError(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return program_.WaitUntil(
        [this] { return program_.ScreenText().find(" at pgm-ctr: ") != std::string::npos; },
        timeout);
  }
  // The start-up sequence up to the menu.
  void ReachTheMenu() {
    ASSERT_TRUE(WaitForPanelPrompt()) << program_.ScreenText();
    program_.Type(" ");
    ASSERT_TRUE(WaitForHighlight(14)) << program_.ScreenText();
  }
  // Up to the first answer field of an Artist run, its cursor showing.
  void ReachTheFirstArtistField() {
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    program_.Type(kEnterKey);
    ASSERT_TRUE(WaitForCursorAt(11, 50)) << program_.ScreenText();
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

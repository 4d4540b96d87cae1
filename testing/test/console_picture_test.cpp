// The console's picture as a real terminal emulator shows it.
#include <gtest/gtest.h>

#include "probe_expectations.h"
#include "pty_harness.h"

namespace testing_support {
namespace {

// The rows run together, so that text the terminal wrapped reads whole.
std::string AllText(const PtyProgram& program) {
  std::string text;
  for (int row = 1; row <= program.Rows(); ++row) text += program.RowText(row);
  return text;
}

bool ShowsSizeNotice(const PtyProgram& program) {
  return AllText(program).find("80 x 25") != std::string::npos;
}

TEST(ConsolePicture, ArrivesExactlyInEachColourMode) {
  struct Mode {
    const char* colorTerm;
    bool trueColour;
  };
  for (Mode mode : {Mode{"", false}, Mode{"truecolor", true}, Mode{"24bit", true}}) {
    SCOPED_TRACE(std::string("COLORTERM=") + mode.colorTerm);
    PtyOptions options = ProbeOptions();
    options.colorTerm = mode.colorTerm;
    PtyProgram program(options);
    ExpectProbePicture(program);
    ExpectProbeColours(program);
    EXPECT_FALSE(program.CursorVisible());
    // Same cells either way, so make sure the mode really changed the wire.
    EXPECT_EQ(program.Output().find("38;2;") != std::string::npos, mode.trueColour);
  }
}

// The text of every cell right of and below the picture, erased ones as '.'.
std::string OutsideThePicture(const PtyProgram& program) {
  std::string text;
  for (int row = 1; row <= program.Rows(); ++row) {
    for (int column = row <= 25 ? 81 : 1; column <= program.Columns(); ++column) {
      ShownCell cell = program.CellAt(row, column);
      text += cell.erased ? std::string(".") : cell.glyph;
    }
  }
  return text;
}

TEST(ConsolePicture, SitsAtTheTopLeftOfALargerTerminal) {
  PtyProgram program(ProbeOptions({}, 30, 100));
  ExpectProbePicture(program);
  ExpectProbeColours(program);
}

// The start clears the whole terminal once, as the PC's mode set cleared
// its screen: what the shell left beside and below the picture is gone.
// After that no cell outside the picture changes.
TEST(ConsolePicture, TheStartClearsALargerTerminalOnceAndNothingOutsideChangesAfter) {
  PtyProgram program(ProbeOptions({}, 30, 100));
  // Before any of the program's output reaches the emulator.
  program.DrawLocally("\x1b[5;85Hshell\x1b[28;1H$ probe");
  ExpectProbePicture(program);
  const std::string blank(100 * 30 - 80 * 25, '.');
  EXPECT_EQ(OutsideThePicture(program), blank);

  program.DrawLocally(
      "\x1b"
      "7\x1b[5;85Hmark\x1b[28;1Hmark\x1b"
      "8");
  const std::string marked = OutsideThePicture(program);
  program.Type("xy");
  ASSERT_TRUE(program.WaitForText(kProbeEchoRow, "keys: 120 121")) << program.ScreenText();
  EXPECT_EQ(OutsideThePicture(program), marked);
  EXPECT_NE(marked, blank);
}

TEST(ConsolePicture, SmallTerminalShowsANoticeUntilEnlarged) {
  for (auto [rows, columns] : {std::pair{24, 80}, std::pair{25, 79}, std::pair{10, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    PtyProgram program(ProbeOptions({}, rows, columns));
    ASSERT_TRUE(program.WaitUntil([&] { return ShowsSizeNotice(program); }))
        << program.ScreenText();
    EXPECT_EQ(AllText(program).find("CONSOLE PROBE"), std::string::npos);
    program.Resize(25, 80);
    ExpectProbePicture(program);
    ExpectProbeColours(program);
  }
}

TEST(ConsolePicture, ShrinkingShowsTheNoticeAndGrowingBackRepaints) {
  PtyProgram program(ProbeOptions());
  ExpectProbePicture(program);
  program.Resize(20, 70);
  EXPECT_TRUE(program.WaitUntil([&] { return ShowsSizeNotice(program); })) << program.ScreenText();
  program.Resize(25, 80);
  ExpectProbePicture(program);
  ExpectProbeColours(program);
}

}  // namespace
}  // namespace testing_support

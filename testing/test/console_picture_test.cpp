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

TEST(ConsolePicture, SitsAtTheTopLeftOfALargerTerminal) {
  PtyProgram program(ProbeOptions({}, 30, 100));
  ExpectProbePicture(program);
  ExpectProbeColours(program);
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

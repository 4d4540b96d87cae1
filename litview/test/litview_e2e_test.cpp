// The real program in a pseudo-terminal, read back through a terminal
// emulator: what a reader sees and the exit status the shell gets.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "menu_picture.h"
#include "pty_harness.h"
#include "screen_picture.h"

namespace litview {
namespace {

using litview_test::kMenuPromptColumn;
using litview_test::kMenuPromptRow;
using testing_support::PtyOptions;
using testing_support::PtyProgram;

constexpr const char* kKeyPrompt = "-press a key-";

PtyOptions LitviewOptions(std::vector<std::string> arguments = {}) {
  PtyOptions options;
  options.argv = {testing_support::ProgramPath("QOR_LITVIEW")};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  return options;
}

bool CursorAt(const PtyProgram& program, int row, int column) {
  return program.CursorRow() == row && program.CursorColumn() == column;
}

// Starts the reader and waits for its menu prompt.
void WaitForMenu(PtyProgram& program) {
  ASSERT_TRUE(program.WaitUntil([&] {
    return program.RowText(kMenuPromptRow).starts_with("                        pick one - ") &&
           CursorAt(program, kMenuPromptRow, kMenuPromptColumn);
  })) << program.ScreenText();
}

TEST(LitviewOnATerminal, ShowsTheMenuExactly) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  litview_test::ExpectPicture(program, litview_test::MenuPicture(7));
  EXPECT_EQ(program.CellAt(1, 20).background, 0);
  EXPECT_FALSE(program.CellAt(1, 20).blink);
}

TEST(LitviewOnATerminal, PieceFiveWaitsTwiceEvenWhenTheFirstKeyIsAnArrow) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  program.Type("5\r");
  ASSERT_TRUE(program.WaitForText(21, kKeyPrompt)) << program.ScreenText();
  EXPECT_TRUE(program.RowText(1).starts_with("-Paper crowns-"));

  program.Type("\x1b[A");
  ASSERT_TRUE(program.WaitUntil([&] {
    return program.RowText(24).starts_with(kKeyPrompt) && CursorAt(program, 25, 1);
  })) << program.ScreenText();
  EXPECT_TRUE(program.RowText(15).starts_with(kKeyPrompt));
  // The arrow was one press: nothing is left over for the closing wait.
  program.Settle(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.RowText(24).starts_with(kKeyPrompt)) << program.ScreenText();

  program.Type("x");
  WaitForMenu(program);
}

TEST(LitviewOnATerminal, PieceSixClosesOnRow23WithoutScrolling) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  program.Type("6\r");
  ASSERT_TRUE(program.WaitUntil([&] {
    return program.RowText(23).starts_with(kKeyPrompt) && CursorAt(program, 24, 1);
  })) << program.ScreenText();
  EXPECT_TRUE(program.RowText(1).starts_with("-Salt Lantern-"));
  EXPECT_EQ(program.CellAt(1, 1).foreground, 12);
  EXPECT_EQ(program.CellAt(3, 2).foreground, 4);
  EXPECT_EQ(program.CellAt(23, 1).foreground, 8);
}

TEST(LitviewOnATerminal, CreditsWaitOnRow5ThenEndWithStatus0) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  program.Type("7\r");
  ASSERT_TRUE(program.WaitUntil([&] {
    return program.RowText(5).starts_with(kKeyPrompt) && CursorAt(program, 5, 14);
  })) << program.ScreenText();
  EXPECT_TRUE(program.RowText(1).starts_with("Lit by Kestrix[QoR] "));
  EXPECT_TRUE(program.RowText(2).starts_with("Code by Valdane[QoR.Vyk] "));
  EXPECT_TRUE(program.RowText(3).starts_with("Velmora · "));

  program.Type("x");
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.CursorRow(), 6);
  EXPECT_EQ(program.CursorColumn(), 1);
  EXPECT_TRUE(program.RowText(5).starts_with(kKeyPrompt));
}

TEST(LitviewOnATerminal, CtrlCAtTheMenuPromptWritesCaretCAndEndsWith255) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  program.Type("\x03");
  EXPECT_EQ(program.WaitExit(), 255);
  EXPECT_TRUE(program.RowText(kMenuPromptRow).starts_with("                        pick one - ^C "))
      << program.ScreenText();
  EXPECT_EQ(program.CursorRow(), kMenuPromptRow + 1);
  EXPECT_EQ(program.CursorColumn(), 1);
}

TEST(LitviewOnATerminal, EnterAloneMovesDownAndScrollsPastRow25) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  program.Type("\r");
  ASSERT_TRUE(program.WaitUntil([&] { return CursorAt(program, kMenuPromptRow + 1, 1); }))
      << program.ScreenText();
  // Twelve more reach row 25, the fourteenth scrolls the title away.
  program.Type(std::string(13, '\r'));
  ASSERT_TRUE(program.WaitForText(1, "-Kestrix-")) << program.ScreenText();
  EXPECT_EQ(program.CursorRow(), 25);
  EXPECT_TRUE(program.RowText(11).starts_with("                        pick one - "));
  program.Type("3\r");
  EXPECT_TRUE(program.WaitForText(1, "-Undertow-")) << program.ScreenText();
}

// Without a terminal, so that standard output and standard error arrive apart.
// A terminal that reads nothing (a frozen ssh connection, a paused pane)
// while the menu repaints: SIGTERM still ends the reader within a second,
// as a kill by SIGTERM, with the terminal settings restored.
TEST(LitviewOnATerminal, SIGTERMEndsItWithinASecondWhileTheTerminalReadsNothing) {
  PtyProgram program(LitviewOptions());
  WaitForMenu(program);
  testing_support::StopReadingWhileItRepaints(program);

  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitExit(std::chrono::seconds(1)), 128 + SIGTERM);
  EXPECT_EQ(program.TerminatingSignal(), SIGTERM);
  program.ResumeReading();
  program.WaitExit();
  termios now = program.Settings();
  termios before = program.SettingsAtStart();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_TRUE(program.CursorVisible());
}

TEST(LitviewCommandLine, HelpAndVersionGoToStandardOutputAndOtherArgumentsAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string standardOutput;
    std::string standardError;
  };
  const std::string usage = "usage: litview [OPTION]...\n";
  const Case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, "litview " QOR_PROJECT_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "litview: unknown option '--bogus'\n" + usage},
      {{"--help", "extra"}, 2, "", "litview: unexpected argument 'extra'\n" + usage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " (" + std::to_string(c.arguments.size()) + " arguments)");
    PtyOptions options = LitviewOptions(c.arguments);
    options.noControllingTerminal = true;
    PtyProgram program(options);
    EXPECT_EQ(program.WaitExit(), c.exitStatus);
    EXPECT_EQ(program.Output().substr(0, c.standardOutput.size()), c.standardOutput);
    EXPECT_EQ(program.ErrorOutput().substr(0, c.standardError.size()), c.standardError);
    EXPECT_EQ(program.Output().empty(), c.standardOutput.empty()) << program.Output();
    EXPECT_EQ(program.ErrorOutput().empty(), c.standardError.empty()) << program.ErrorOutput();
  }
}

}  // namespace
}  // namespace litview

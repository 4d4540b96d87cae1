// The harness against plain shell programs whose output is known byte for
// byte, so that the console's end-to-end tests can trust what it reads.
#include "pty_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "time_scale.h"

namespace testing_support {
namespace {

using std::chrono::milliseconds;

PtyOptions Run(std::vector<std::string> argv) {
  PtyOptions options;
  options.argv = std::move(argv);
  return options;
}

PtyOptions Shell(std::string script) { return Run({"/bin/sh", "-c", std::move(script)}); }

PtyOptions Print(std::string bytes) { return Run({"/usr/bin/printf", "%s", std::move(bytes)}); }

struct ColourCase {
  const char* name;
  std::string sgr;
  int foreground;
  int background;
  bool blink;
  bool bold;
};

TEST(PtyHarness, ReadsColoursBackAsPcColourNumbers) {
  const std::vector<ColourCase> cases = {
      {"default", "", -1, -1, false, false},
      {"ANSI blue is PC 1", "\x1b[34;41m", 1, 4, false, false},
      {"ANSI yellow is PC 6", "\x1b[33;46m", 6, 3, false, false},
      {"bright ANSI blue is PC 9", "\x1b[94;100m", 9, 8, false, false},
      {"bright ANSI red is PC 12", "\x1b[91m", 12, -1, false, false},
      {"bold keeps the dim colour", "\x1b[1;31m", 4, -1, false, true},
      {"blink", "\x1b[5;37m", 7, -1, true, false},
      {"VGA brown", "\x1b[38;2;170;85;0;48;2;0;0;170m", 6, 1, false, false},
      {"VGA light cyan", "\x1b[38;2;85;255;255m", 11, -1, false, false},
      {"not a VGA colour", "\x1b[38;2;1;2;3m", -2, -1, false, false},
      {"256-colour index", "\x1b[38;5;100m", -2, -1, false, false},
  };
  std::string bytes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    bytes += "\x1b[" + std::to_string(i + 1) + ";1H" + cases[i].sgr + "\xe2\x96\x91\x1b[0m";
  }
  PtyProgram program(Print(bytes));
  ASSERT_EQ(program.WaitExit(), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ShownCell cell = program.CellAt(static_cast<int>(i) + 1, 1);
    EXPECT_EQ(cell.glyph, "\xe2\x96\x91");
    EXPECT_EQ(cell.foreground, cases[i].foreground);
    EXPECT_EQ(cell.background, cases[i].background);
    EXPECT_EQ(cell.blink, cases[i].blink);
    EXPECT_EQ(cell.bold, cases[i].bold);
  }
}

TEST(PtyHarness, FollowsTheCursorAndItsVisibility) {
  PtyProgram program(Print("\x1b[5;7H\x1b[?25l"));
  ASSERT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.CursorRow(), 5);
  EXPECT_EQ(program.CursorColumn(), 7);
  EXPECT_FALSE(program.CursorVisible());
}

// Without the alternate screen in the emulator, a program drawing there
// would seem to leave its picture behind.
TEST(PtyHarness, KeepsTheAlternateScreenApart) {
  PtyProgram program(Print("main\x1b[?1049h\x1b[Halt\x1b[?1049l"));
  ASSERT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.RowText(1).substr(0, 5), "main ");
}

TEST(PtyHarness, ReportsExitStatusAndDeathBySignal) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"exit 3", 3}, {"kill -TERM $$", 128 + SIGTERM}, {"kill -SEGV $$", 128 + SIGSEGV}};
  for (const auto& [script, status] : cases) {
    SCOPED_TRACE(script);
    PtyProgram program(Shell(script));
    EXPECT_EQ(program.WaitExit(), status);
    EXPECT_EQ(program.TerminatingSignal(), status > 128 ? status - 128 : 0);
  }
}

// As under a real shell, SIGTSTP stops the program (its process group is
// not orphaned) until SIGCONT.
TEST(PtyHarness, RunsTheProgramAsAJobThatStopsAndContinues) {
  PtyProgram program(Shell("kill -TSTP $$; echo continued"));
  ASSERT_TRUE(program.WaitStopped());
  program.Signal(SIGCONT);
  EXPECT_TRUE(program.WaitForText(1, "continued")) << program.ScreenText();
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.TerminatingSignal(), 0);
}

TEST(PtyHarness, OutputWaitsUnreadWhileTheHarnessStopsReading) {
  PtyProgram program(Shell("echo before; read line; echo after; read line"));
  ASSERT_TRUE(program.WaitForText(1, "before")) << program.ScreenText();
  program.StopReading();
  program.Type("\r");
  EXPECT_FALSE(program.WaitForText(3, "after", milliseconds(200)));
  program.ResumeReading();
  EXPECT_TRUE(program.WaitForText(3, "after")) << program.ScreenText();
  program.Type("\r");
  EXPECT_EQ(program.WaitExit(), 0);
}

TEST(PtyHarness, BoundsEveryWaitAndEndsAProgramLeftRunning) {
  auto start = std::chrono::steady_clock::now();
  {
    PtyProgram program(Shell("sleep 30"));
    EXPECT_EQ(program.WaitExit(milliseconds(100)), std::nullopt);
    EXPECT_FALSE(program.WaitForText(1, "never", milliseconds(100)));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, Scaled(std::chrono::seconds(2)));
}

TEST(PtyHarness, TypedKeysReachTheProgram) {
  PtyProgram program(Shell("read line; echo \"got:$line\""));
  program.Type("hello\r");
  EXPECT_TRUE(program.WaitForText(2, "got:hello")) << program.ScreenText();
  EXPECT_EQ(program.WaitExit(), 0);
}

TEST(PtyHarness, ResizeReachesTheProgramAndTheEmulator) {
  PtyOptions options = Shell("trap 'stty size' WINCH; stty size; while :; do sleep 0.02; done");
  options.rows = 20;
  options.columns = 60;
  PtyProgram program(options);
  ASSERT_TRUE(program.WaitForText(1, "20 60")) << program.ScreenText();
  program.Resize(30, 100);
  EXPECT_TRUE(program.WaitForText(2, "30 100")) << program.ScreenText();
  EXPECT_EQ(program.Rows(), 30);
  EXPECT_EQ(program.Columns(), 100);
}

TEST(PtyHarness, AnswersTheProgramsCursorQuery) {
  PtyProgram program(
      Shell("stty -icanon -echo min 6; printf '\\033[3;4H\\033[6n'; "
            "r=$(dd bs=6 count=1 2>/dev/null); printf '\\033[1;1Hreply:%s' \"${r#?}\""));
  EXPECT_TRUE(program.WaitForText(1, "reply:[3;4R")) << program.ScreenText();
}

// The console's restore checks read the settings after the program has
// gone; they only mean something if the pty keeps what the program left.
TEST(PtyHarness, SettingsOutliveTheProgram) {
  PtyProgram program(Shell("stty raw -echo"));
  termios start = program.SettingsAtStart();
  EXPECT_NE(start.c_lflag & ICANON, 0u);
  EXPECT_NE(start.c_lflag & ECHO, 0u);
  ASSERT_EQ(program.WaitExit(), 0);
  termios left = program.Settings();
  EXPECT_EQ(left.c_lflag & (ICANON | ECHO), 0u);
}

TEST(PtyHarness, RunsWithoutAnyTerminal) {
  PtyOptions options = Shell(
      "echo complaint >&2; if (exec 3</dev/tty) 2>/dev/null; then echo has-tty; else echo no-tty; "
      "fi; exit 1");
  options.noControllingTerminal = true;
  PtyProgram program(options);
  EXPECT_EQ(program.WaitExit(), 1);
  EXPECT_EQ(program.ErrorOutput(), "complaint\n");
  EXPECT_EQ(program.Output(), "no-tty\n");
  EXPECT_THROW(program.Type("x"), std::logic_error);
}

TEST(PtyHarness, PassesTheChosenTerminalVariables) {
  PtyOptions options =
      Shell("printf '%s|%s|%s|%s' \"$TERM\" \"${COLORTERM-unset}\" \"$EXTRA\" \"$(pwd)\"");
  options.term = "xterm";
  options.environment = {"EXTRA=yes"};
  options.workingDirectory = "/tmp";
  PtyProgram program(options);
  ASSERT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.RowText(1).substr(0, 21), "xterm|unset|yes|/tmp ");
}

// A program given no folder writes into a scratch one of its own, never the
// test's (where a user's forms may lie), and the folder goes with it.
TEST(PtyHarness, WithoutAFolderTheProgramWritesIntoAScratchOneThatGoesWithIt) {
  std::filesystem::path folder;
  {
    PtyProgram program(Shell("pwd; : > written-here"));
    ASSERT_EQ(program.WaitExit(), 0);
    folder = program.RowText(1).substr(0, program.RowText(1).find(' '));
    EXPECT_TRUE(std::filesystem::exists(folder / "written-here")) << folder;
    EXPECT_NE(folder, std::filesystem::current_path());
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  EXPECT_FALSE(std::filesystem::exists("written-here"));
}

TEST(PtyHarness, ProgramPathFailsClearlyWhenTheBuildDidNotSetIt) {
  EXPECT_THROW(ProgramPath("QOR_VARIABLE_NO_BUILD_SETS"), std::runtime_error);
}

}  // namespace
}  // namespace testing_support

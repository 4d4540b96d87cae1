// The terminal comes back as it was, whichever way the program leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "emulated_terminal.h"
#include "probe_expectations.h"
#include "pty_harness.h"

namespace testing_support {
namespace {

// The signal the probe's trap instruction raises: an illegal instruction
// on x86 and s390, a breakpoint on most others.
#if defined(__x86_64__) || defined(__i386__) || defined(__s390__)
constexpr int kTrapSignal = SIGILL;
#else
constexpr int kTrapSignal = SIGTRAP;
#endif

struct WayOut {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(PtyProgram&)> leave;
  int exitStatus;
  int killedBy;  // the signal the harness sees the probe killed by; 0 for an exit
  // Where the probe's "after" lands once RunProgram has returned; row 0
  // when it does not return (a crash, a signal raised again).
  int afterRow;
  int afterColumn;
};

std::function<void(PtyProgram&)> Typing(std::string keys) {
  return [keys](PtyProgram& program) { program.Type(keys); };
}

std::function<void(PtyProgram&)> Sending(int signalNumber) {
  return [signalNumber](PtyProgram& program) { program.Signal(signalNumber); };
}

bool InRawMode(const PtyProgram& program) {
  termios now = program.Settings();
  return (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

bool Restored(const PtyProgram& program) {
  termios now = program.Settings();
  termios before = program.SettingsAtStart();
  return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag && program.CursorVisible();
}

// The top row as the program left it. Under qemu-user a crash or a core
// dump is followed by the emulator's own one-line notice on the terminal,
// which may scroll the screen: the program's output is then drawn again
// without it. Natively nothing follows the program.
std::string TopRowAsLeft(const PtyProgram& program) {
  std::string output = program.Output();
  std::size_t notice = output.find("qemu: uncaught target signal");
  if (notice == std::string::npos) return program.RowText(1);
  std::size_t end = output.find('\n', notice);
  output.erase(notice, end == std::string::npos ? std::string::npos : end + 1 - notice);
  EmulatedTerminal replay(program.Rows(), program.Columns());
  replay.Feed(output);
  return replay.RowText(1);
}

TEST(ConsoleRestore, EveryWayOutGivesTheTerminalBack) {
  const std::vector<WayOut> waysOut = {
      {"normal end", {}, Typing("q"), 0, 0, kProbeEndRow, 1},
      {"break, end at the next key", {}, Typing("\x03"), 0, 0, kProbeEchoRow, 6},
      {"break, caret", {"caret"}, Typing("\x03"), 255, 0, kProbeEchoRow + 1, 1},
      {"SIGINT, end at the next key", {}, Sending(SIGINT), 0, 0, kProbeEchoRow, 6},
      {"SIGINT, caret", {"caret"}, Sending(SIGINT), 255, 0, kProbeEchoRow + 1, 1},
      // A terminating signal at a key wait ends the probe by that signal.
      {"SIGTERM", {}, Sending(SIGTERM), 128 + SIGTERM, SIGTERM, 0, 0},
      {"SIGHUP", {}, Sending(SIGHUP), 128 + SIGHUP, SIGHUP, 0, 0},
      {"SIGQUIT", {}, Sending(SIGQUIT), 128 + SIGQUIT, SIGQUIT, 0, 0},
      {"crash by SIGSEGV", {}, Typing("S"), 128 + SIGSEGV, SIGSEGV, 0, 0},
      {"crash by SIGABRT", {}, Typing("A"), 128 + SIGABRT, SIGABRT, 0, 0},
      {"crash by a trap instruction", {}, Typing("T"), 128 + kTrapSignal, kTrapSignal, 0, 0},
      {"SIGUSR1, which means nothing to it", {}, Sending(SIGUSR1), 128 + SIGUSR1, SIGUSR1, 0, 0},
  };
  for (const WayOut& wayOut : waysOut) {
    SCOPED_TRACE(wayOut.name);
    PtyProgram program(ProbeOptions(wayOut.arguments));
    ExpectProbePicture(program);
    ASSERT_TRUE(InRawMode(program));
    wayOut.leave(program);
    EXPECT_EQ(program.WaitExit(), wayOut.exitStatus);
    EXPECT_EQ(program.TerminatingSignal(), wayOut.killedBy);
    ExpectSameSettings(program.Settings(), program.SettingsAtStart());
    EXPECT_TRUE(program.CursorVisible());
    // The main screen keeps the last picture.
    EXPECT_EQ(TopRowAsLeft(program), ProbePictureRows(25, 80)[0]);
    if (wayOut.afterRow == 0) continue;
    // What follows the program continues at its cursor, in plain colours.
    ShownCell after = program.CellAt(wayOut.afterRow, wayOut.afterColumn);
    EXPECT_EQ(program.RowText(wayOut.afterRow)
                  .substr(static_cast<std::size_t>(wayOut.afterColumn - 1), 5),
              "after")
        << program.ScreenText();
    EXPECT_EQ(after.foreground, -1);
    EXPECT_EQ(after.background, -1);
    EXPECT_FALSE(after.blink);
  }
}

TEST(ConsoleRestore, StopGivesTheTerminalBackAndContinueRepaints) {
  PtyProgram program(ProbeOptions());
  ExpectProbePicture(program);
  program.Signal(SIGTSTP);
  // Stopped, not only restored: a SIGCONT sent between the two would be
  // lost, and the program would then stop for good.
  ASSERT_TRUE(program.WaitStopped());
  ASSERT_TRUE(program.WaitUntil([&] { return Restored(program); }));
  ExpectSameSettings(program.Settings(), program.SettingsAtStart());
  // The shell draws over the picture while the job is stopped.
  program.DrawLocally("\x1b[0m\x1b[H\x1b[2J$ fg");
  program.Signal(SIGCONT);
  ExpectProbePicture(program);
  ExpectProbeColours(program);
  EXPECT_TRUE(InRawMode(program));
  EXPECT_FALSE(program.CursorVisible());
  program.Type("\x1a");
  EXPECT_TRUE(program.WaitForText(kProbeEchoRow, "keys: 26 ")) << program.ScreenText();
}

// Settings the person changes with stty while the program is stopped are
// the ones it gives back at the end.
TEST(ConsoleRestore, ASettingChangedDuringAStopSurvivesTheEnd) {
  PtyProgram program(ProbeOptions());
  ExpectProbePicture(program);
  program.Signal(SIGTSTP);
  ASSERT_TRUE(program.WaitStopped());
  termios changed = program.Settings();
  ExpectSameSettings(changed, program.SettingsAtStart());
  changed.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);  // stty -echoctl
  changed.c_cc[VINTR] = 0x18;                          // stty intr ^X
  program.ChangeSettings(changed);
  program.Signal(SIGCONT);
  ASSERT_TRUE(program.WaitUntil([&] { return InRawMode(program); }));
  program.Type("q");
  EXPECT_EQ(program.WaitExit(), 0);
  ExpectSameSettings(program.Settings(), changed);
}

// The shell writes anywhere while the job is stopped, also outside the
// picture, and at the same size nothing else tells the program to redraw.
TEST(ConsoleRestore, ContinueRedrawsTheWholeTerminalAtAnySize) {
  struct Size {
    int rows;
    int columns;
  };
  for (Size size : {Size{30, 100}, Size{22, 80}}) {
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
    PtyProgram program(ProbeOptions({}, size.rows, size.columns));
    bool tooSmall = size.rows < 25;
    auto shown = [&] {
      std::string all;
      for (int row = 1; row <= program.Rows(); ++row) all += program.RowText(row);
      return tooSmall ? all.find("80 x 25") != std::string::npos : ShowsProbePicture(program);
    };
    ASSERT_TRUE(program.WaitUntil(shown)) << program.ScreenText();
    program.Signal(SIGTSTP);
    // Stopped, not only restored: a SIGCONT sent between the two would be
    // lost, and the program would then stop for good.
    ASSERT_TRUE(program.WaitStopped());
    ASSERT_TRUE(program.WaitUntil([&] { return Restored(program); }));
    program.DrawLocally("\x1b[0m\x1b[2J\x1b[" + std::to_string(size.rows - 1) + ";1H$ ls junk" +
                        "\x1b[5;" + std::to_string(size.columns - 9) + "Hshell-junk\x1b[" +
                        std::to_string(size.rows) + ";1H$ fg");
    program.Signal(SIGCONT);
    EXPECT_TRUE(program.WaitUntil([&] {
      return shown() && program.ScreenText().find("junk") == std::string::npos &&
             program.ScreenText().find("$ fg") == std::string::npos;
    })) << program.ScreenText();
    program.Type("q");
    EXPECT_EQ(program.WaitExit(), 0);
  }
}

TEST(ConsoleRestore, WithoutATerminalSaysSoInOneLineAndFails) {
  PtyOptions options = ProbeOptions();
  options.noControllingTerminal = true;
  PtyProgram program(options);
  EXPECT_EQ(program.WaitExit(), 1);
  std::string message = program.ErrorOutput();
  EXPECT_GT(message.size(), 1u);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.back(), '\n');
}

}  // namespace
}  // namespace testing_support

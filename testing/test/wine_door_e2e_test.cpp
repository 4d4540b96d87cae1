// Both Windows programs as doors of a board on Windows, under wine: the
// stand-in Windows board (windows_board.cpp) accepts the test's call on
// 127.0.0.1, hands the socket down in DOOR32.SYS and starts the program in
// the node's folder, as such boards do. The test is the caller, as in the
// Linux door tests: at every wait what its code page 437 terminal shows is
// the virtual screen at that point, and appgen's form is the one its body
// writes on a scripted device. Only what is the Windows door's own is
// tested here (the Winsock link, the drop file on Windows, the board's
// socket afterwards); the session itself is the Linux door's, tested
// there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "door_caller.h"
#include "door_play.h"
#include "pty_harness.h"
#include "virtual_run.h"
#include "windows_build.h"

namespace {

using console::Screen;
using testing_support::DoorCaller;
using testing_support::DoorConnection;
using testing_support::DoorRun;
using testing_support::Key;
using testing_support::Program;
using testing_support::Step;
using testing_support::TempFolder;
using testing_support::VirtualScreen;
using testing_support::WindowsProgram;
using namespace std::chrono_literals;

// Wine's first start in the prefix takes a few seconds, later ones well
// under one; more on a busy machine.
constexpr auto kWineWait = 15s;

// What the board sends the caller once the door has ended: a telnet NOP.
const std::string kBoardsNop("\xff\xf1", 2);

const Program& kAppgen = testing_support::kWindowsAppgen;
const Program& kLitview = testing_support::kWindowsLitview;

class WineDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsProgram(kAppgen.binary).empty() || WindowsProgram(kLitview.binary).empty() ||
        WindowsProgram("testing/windows_board.exe").empty()) {
      GTEST_SKIP() << "no Windows programs in " QOR_WINDOWS_BUILD_DIR " (make windows builds them)";
    }
  }

  static DoorRun RunOf(const Program& program, const TempFolder& node) {
    DoorRun run;
    run.program = WindowsProgram(program.binary);
    run.windowsBoard = WindowsProgram("testing/windows_board.exe");
    run.winePrefix = QOR_WINE_PREFIX;
    run.workingDirectory = node.Path();
    run.connection = DoorConnection::kWindowsBoard;
    run.dropFileName = "DOOR32.SYS";
    return run;
  }
};

// The door left the board's socket open, usable and blocking, and spoke
// no telnet of its own: the one command the caller met is the board's.
void ExpectTheBoardsSocketAsItWas(const DoorCaller& caller) {
  ASSERT_TRUE(caller.BoardReport());
  EXPECT_TRUE(caller.BoardReport()->socketUsable);
  EXPECT_EQ(caller.BoardReport()->mode, "blocking");
  EXPECT_EQ(caller.Commands(), kBoardsNop);
}

TEST_F(WineDoor, AppgenCourierRunAsTheCallerSeesItAndTheFormByteForByte) {
  TempFolder node, expectedForm;
  DoorCaller caller(RunOf(kAppgen, node));
  std::vector<Step> steps = testing_support::CourierRun();
  EXPECT_EQ(testing_support::PlayTheCaller(caller, kAppgen, steps, expectedForm.Path(), kWineWait),
            0);
  VirtualScreen(kAppgen, steps, steps.size(), expectedForm.Path());
  EXPECT_EQ(node.Read("qor-app.CUR"), expectedForm.Read("qor-app.CUR"));
  ExpectTheBoardsSocketAsItWas(caller);
  EXPECT_EQ(caller.ErrorOutput(), "");
}

TEST_F(WineDoor, LitviewPieceAndCreditsAsTheCallerSeesThem) {
  TempFolder node;
  DoorCaller caller(RunOf(kLitview, node));
  EXPECT_EQ(testing_support::PlayTheCaller(caller, kLitview, testing_support::LitviewRun(),
                                           node.Path(), kWineWait),
            0);
  ExpectTheBoardsSocketAsItWas(caller);
}

// A door that dies of a fault nobody catches (a trap instruction) or of
// abort() still gives the board its socket back blocking, as a normal end
// does. The console probe is the door: it crashes on the key it is given.
TEST_F(WineDoor, ACrashedDoorStillGivesTheBoardItsSocketBackBlocking) {
  std::string probe = WindowsProgram("testing/console_probe.exe");
  if (probe.empty()) GTEST_SKIP() << "no console_probe.exe in " QOR_WINDOWS_BUILD_DIR;
  for (char crashKey : {'T', 'A'}) {
    SCOPED_TRACE(std::string("crash key ") + crashKey);
    TempFolder node;
    DoorRun run = RunOf(kAppgen, node);
    run.program = probe;
    DoorCaller caller(run);
    ASSERT_TRUE(caller.WaitUntil(
        [&] { return caller.ScreenText().find("CONSOLE PROBE") != std::string::npos; }, kWineWait))
        << caller.ScreenText();
    caller.Type(std::string(1, crashKey));
    std::optional<int> status = caller.WaitExit(kWineWait);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    ExpectTheBoardsSocketAsItWas(caller);
  }
}

// Up to the answer field of Courier's first question.
std::vector<Step> ToTheFirstAnswer() {
  return {Key(' '), {testing_support::kCrNul, {testing_support::kEnter}}};
}

void SeeTheAnswerField(DoorCaller& caller, const std::string& virtualNode) {
  std::vector<Step> steps = ToTheFirstAnswer();
  for (std::size_t count = 0; count <= steps.size(); ++count) {
    Screen expected = VirtualScreen(kAppgen, steps, count, virtualNode);
    ASSERT_TRUE(caller.WaitUntil([&] { return bool(testing_support::SameCells(caller, expected)); },
                                 kWineWait))
        << testing_support::SameCells(caller, expected).message();
    if (count < steps.size()) caller.Type(steps[count].bytes);
  }
}

TEST_F(WineDoor, AHangUpInAnAnswerEndsTheDoorAtOnceWithStatus1AndTheFormEmpty) {
  TempFolder node, virtualNode;
  DoorCaller caller(RunOf(kAppgen, node));
  SeeTheAnswerField(caller, virtualNode.Path());
  caller.Type("hal");
  caller.HangUp();
  EXPECT_EQ(caller.WaitExit(2s), 1);
  EXPECT_EQ(node.Read("qor-app.art"), "");
}

TEST_F(WineDoor, AOneMinuteTimeLimitEndsTheDoorWithItsLine) {
  TempFolder node, virtualNode;
  DoorRun run = RunOf(kAppgen, node);
  run.minutesLeft = 1;
  DoorCaller caller(run);
  SeeTheAnswerField(caller, virtualNode.Path());
  EXPECT_TRUE(caller.WaitUntil(
      [&] { return testing_support::LastRow(caller) == testing_support::kTimeUpRow; }, 75s))
      << caller.ScreenText();
  caller.Type("x");
  EXPECT_EQ(caller.WaitExit(5s), 0);
  ExpectTheBoardsSocketAsItWas(caller);
}

// The door's peak working set, as the board sampled it, with `flood`
// bytes typed at the answer field (a few keys when 0) before the caller
// hangs up.
long long PeakBytesAtTheAnswerField(const DoorRun& run, std::size_t flood) {
  TempFolder virtualNode;
  DoorCaller caller(run);
  SeeTheAnswerField(caller, virtualNode.Path());
  const std::string chunk(64 * 1024, 'x');
  if (flood > 0) {
    caller.Flood(chunk, flood / chunk.size());
  } else {
    caller.Type("xyz");
  }
  // Once the door has taken the last of it.
  caller.WaitUntil([] { return false; }, 200ms);
  caller.HangUp();
  EXPECT_EQ(caller.WaitExit(5s), 1);
  return caller.BoardReport() ? caller.BoardReport()->peakBytes : -1;
}

TEST_F(WineDoor, AFloodAtAnAnswerKeepsTheMemoryOfANormalRun) {
  TempFolder normalNode, floodedNode;
  long long normal = PeakBytesAtTheAnswerField(RunOf(kAppgen, normalNode), 0);
  long long flooded = PeakBytesAtTheAnswerField(RunOf(kAppgen, floodedNode), 10 << 20);
  RecordProperty("normal_peak_bytes", std::to_string(normal));
  RecordProperty("flooded_peak_bytes", std::to_string(flooded));
  ASSERT_GT(normal, 0);
  EXPECT_LE(flooded, normal + (1 << 20)) << "normal run " << normal << " bytes";
}

TEST_F(WineDoor, TwentyDoorsAtOnceEachWithItsOwnForm) {
  constexpr int kDoors = 20;
  std::vector<std::unique_ptr<TempFolder>> nodes;
  std::vector<std::unique_ptr<DoorCaller>> callers;
  for (int i = 0; i < kDoors; ++i) {
    nodes.push_back(std::make_unique<TempFolder>());
    callers.push_back(std::make_unique<DoorCaller>(RunOf(kAppgen, *nodes.back())));
  }
  TempFolder expectedForm;
  std::vector<Step> steps = testing_support::CourierRun();
  for (std::size_t count = 0; count <= steps.size(); ++count) {
    Screen expected = VirtualScreen(kAppgen, steps, count, expectedForm.Path());
    for (int i = 0; i < kDoors; ++i) {
      DoorCaller& caller = *callers[i];
      ASSERT_TRUE(
          caller.WaitUntil([&] { return bool(testing_support::SameCells(caller, expected)); }, 30s))
          << "door " << i << " before step " << count << "\n"
          << testing_support::SameCells(caller, expected).message();
      if (count < steps.size()) caller.Type(steps[count].bytes);
    }
  }
  for (int i = 0; i < kDoors; ++i) {
    EXPECT_EQ(callers[i]->WaitExit(10s), 0) << "door " << i;
    EXPECT_EQ(nodes[i]->Read("qor-app.CUR"), expectedForm.Read("qor-app.CUR")) << "door " << i;
  }
}

// Each drop file or handle a Windows door cannot use: one line naming the
// file, the line and the fault, status 2, nothing drawn, and the board's
// socket as it was.
TEST_F(WineDoor, WhatAWindowsDoorCannotUseGivesOneLineAndStatus2) {
  struct Case {
    std::vector<std::string> boardOptions;
    std::string dropFileName;  // written by the test when not DOOR32.SYS
    std::string text;
    // The line: its start, and its end where a handle's number stands
    // between them.
    std::string errorStart, errorEnd;
  } cases[] = {
      {{"--handle=none"},
       "DOOR32.SYS",
       "",
       "appgen: DOOR32.SYS: line 2 (comm handle): handle 2147483632 is not open",
       ""},
      {{"--handle=file"},
       "DOOR32.SYS",
       "",
       "appgen: DOOR32.SYS: line 2 (comm handle): handle ",
       " is not a socket"},
      {{"--comm=1"},
       "DOOR32.SYS",
       "",
       "appgen: DOOR32.SYS: line 1 (comm type): 1 (serial) is not supported; a Windows door "
       "runs on a telnet socket (2) or the local console (0)",
       ""},
      {{},
       "DOOR.SYS",
       testing_support::DoorSys(30),
       "appgen: DOOR.SYS: is a DOOR.SYS drop file; a Windows door needs DOOR32.SYS",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errorStart + c.errorEnd);
    TempFolder node;
    DoorRun run = RunOf(kAppgen, node);
    run.boardOptions = c.boardOptions;
    run.dropFileName = c.dropFileName;
    if (!c.text.empty()) {
      run.writtenAs = c.dropFileName;
      run.dropFileText = c.text;
    }
    DoorCaller caller(run);
    EXPECT_EQ(caller.WaitExit(10s), 2);
    // One line, ended as in text mode, as every Windows program's
    // standard error is.
    std::string error = caller.ErrorOutput();
    EXPECT_TRUE(error.starts_with(c.errorStart) && error.ends_with(c.errorEnd + "\r\n") &&
                error.find('\n') == error.size() - 1)
        << error;
    EXPECT_EQ(caller.Received(), "");
    EXPECT_FALSE(node.Has("qor-app.art"));
    ExpectTheBoardsSocketAsItWas(caller);
  }
}

// Comm type 0 is the sysop's own login at the board's console: the program
// draws on the Windows console it was started on (wine's, on a
// pseudo-terminal here), and the caller's minutes hold there too. With
// none left it ends at its first wait, as the break key ends it, and the
// console says why.
TEST_F(WineDoor, TheLocalConsoleHasTheCallersTimeLimit) {
  const std::string noMinutes = "0\r\n0\r\n0\r\nB\r\n1\r\nR\r\nA\r\n1\r\n0\r\n1\r\n1\r\n";
  for (const Program* program : {&kAppgen, &kLitview}) {
    SCOPED_TRACE(program->binary);
    TempFolder node;
    std::ofstream(node.Path() + "/DOOR32.SYS", std::ios::binary) << noMinutes;
    testing_support::PtyOptions options;
    options.argv = {"wine", WindowsProgram(program->binary), "--door", "DOOR32.SYS"};
    options.workingDirectory = node.Path();
    options.environment = {"WINEPREFIX=" QOR_WINE_PREFIX, "WINEDEBUG=-all",
                           "WINEDLLOVERRIDES=mscoree,mshtml="};
    testing_support::PtyProgram console(options);
    EXPECT_EQ(console.WaitExit(kWineWait), program->breakBehaviour == kAppgen.breakBehaviour
                                               ? 0
                                               : console::Console::kBreakExitStatus);
    EXPECT_NE(console.ScreenText().find("Your time on the board is up."), std::string::npos)
        << console.ScreenText();
  }
}

}  // namespace

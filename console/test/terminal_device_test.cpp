// The terminal and its device on a real pseudo-terminal: raw mode, writes
// that the kernel takes in pieces, key collection, waiting, signals and
// hang-up. What reaches the other end is read back through an emulator.
#include "terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console.h"
#include "emulated_terminal.h"
#include "exit_status.h"
#include "processor_time.h"
#include "pty_pair.h"
#include "terminal.h"

namespace {

using console::KeyPress;
using console::Screen;
using console::Terminal;
using console::TerminalDevice;
using testing_support::ExitStatusOf;
using testing_support::PtyPair;
using testing_support::ThreadProcessorMilliseconds;
using namespace std::chrono_literals;

struct DeviceOnPty : ::testing::Test {
  DeviceOnPty() { terminal.EnterRawMode(); }
  PtyPair pty;
  Terminal terminal{pty.Slave(), pty.Slave(), false};
  TerminalDevice device{terminal, console::ColourMode::kAnsi16};
  std::deque<KeyPress> keys;
  bool breakPressed = false;
};

TEST(Terminal, RawModeIsEnteredAndRestoredOnce) {
  PtyPair pty;
  termios before{};
  tcgetattr(pty.Slave(), &before);
  {
    Terminal terminal(pty.Slave(), pty.Slave(), false);
    terminal.EnterRawMode();
    termios raw{};
    tcgetattr(pty.Slave(), &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag, before.c_oflag) << "output processing stays as it was";
    terminal.Restore();
    terminal.Restore();
    termios after{};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    // Raw again, then the destructor restores.
    terminal.EnterRawMode();
  }
  termios after{};
  tcgetattr(pty.Slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(Terminal, WriteDeliversAllThroughAFullNonBlockingTerminal) {
  PtyPair pty;
  Terminal terminal(pty.Slave(), pty.Slave(), false);
  terminal.EnterRawMode();
  fcntl(pty.Slave(), F_SETFL, fcntl(pty.Slave(), F_GETFL) | O_NONBLOCK);
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 26);
  EXPECT_TRUE(terminal.Write(bytes));
  EXPECT_EQ(pty.Received(), bytes);
  fcntl(pty.Slave(), F_SETFL, fcntl(pty.Slave(), F_GETFL) & ~O_NONBLOCK);
}

TEST_F(DeviceOnPty, CollectWithoutWaitNeverBlocks) {
  auto start = std::chrono::steady_clock::now();
  device.Collect(keys, breakPressed, false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_TRUE(keys.empty());
  pty.Type("ab\x03");
  device.Collect(keys, breakPressed, true);
  while (keys.size() < 2) device.Collect(keys, breakPressed, true);
  EXPECT_EQ(keys[0].character, 'a');
  EXPECT_EQ(keys[1].character, 'b');
  device.Collect(keys, breakPressed, false);
  EXPECT_TRUE(breakPressed) << "Ctrl-C arrives as a byte and is the break key";
}

TEST_F(DeviceOnPty, LoneEscapeArrivesAfterTheTimeout) {
  pty.Type("\x1b");
  auto start = std::chrono::steady_clock::now();
  double processorBefore = ThreadProcessorMilliseconds();
  device.Collect(keys, breakPressed, true);
  double processorUsed = ThreadProcessorMilliseconds() - processorBefore;
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(processorUsed, 10.0) << "the wait for the rest of a sequence sleeps";
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], (KeyPress{27, console::scan::kEscape}));
  EXPECT_GE(waited, console::KeyDecoder::kEscapeTimeout - 5ms);
  EXPECT_LT(waited, 1s);
}

TEST_F(DeviceOnPty, IdleWaitUsesNoProcessorTime) {
  std::thread typist([this] {
    std::this_thread::sleep_for(600ms);
    pty.Type("k");
  });
  double before = ThreadProcessorMilliseconds();
  device.Collect(keys, breakPressed, true);
  double used = ThreadProcessorMilliseconds() - before;
  typist.join();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_LT(used, 30.0) << "milliseconds of processor time during a 600 ms wait";
}

TEST_F(DeviceOnPty, SignalsFromOutsideWakeTheWait) {
  struct Case {
    int signalNumber;
    int endStatus;  // 0: the wait returns with the break key
  };
  for (Case c : {Case{SIGINT, 0}, Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGQUIT, 131}}) {
    SCOPED_TRACE(strsignal(c.signalNumber));
    breakPressed = false;
    std::thread sender([&] {
      std::this_thread::sleep_for(50ms);
      kill(getpid(), c.signalNumber);
    });
    int status = ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }).value_or(0);
    sender.join();
    EXPECT_EQ(status, c.endStatus);
    EXPECT_EQ(breakPressed, c.endStatus == 0);
  }
}

TEST_F(DeviceOnPty, ResizeRepaintsOrShowsTheNotice) {
  Screen screen;
  screen.SetColour(15, 4);
  screen.ClearScreen();
  screen.WriteText("picture");
  device.Present(screen);

  pty.Resize(20, 70);
  kill(getpid(), SIGWINCH);
  device.Collect(keys, breakPressed, false);
  testing_support::EmulatedTerminal shown(20, 70);
  std::string received = pty.Received();
  shown.Feed(received);
  EXPECT_NE(shown.RowText(1).find("needs an 80 x 25 terminal; this one is 70 x 20."),
            std::string::npos)
      << shown.RowText(1);

  pty.Resize(25, 80);
  kill(getpid(), SIGWINCH);
  device.Collect(keys, breakPressed, false);
  shown.Resize(25, 80);
  shown.Feed(pty.Received().substr(received.size()));
  EXPECT_EQ(shown.RowText(1).substr(0, 7), "picture");
  EXPECT_EQ(shown.CellAt(25, 80).background, 4);
}

TEST_F(DeviceOnPty, HangUpEndsTheProgramInsteadOfSpinning) {
  pty.CloseMaster();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }), 128 + SIGHUP);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace

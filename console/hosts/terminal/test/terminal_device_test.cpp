// The terminal and its device on a real pseudo-terminal: raw mode, writes
// that the kernel takes in pieces, key collection, waiting, signals and
// hang-up. What reaches the other end is read back through an emulator.
#include "terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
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
#include "renderer.h"
#include "terminal.h"
#include "write_all.h"

namespace {

using console::KeyPress;
using console::Screen;
using console::Terminal;
using console::TerminalDevice;
using testing_support::ExitStatusOf;
using testing_support::PtyPair;
using testing_support::ThreadProcessorMilliseconds;
using namespace std::chrono_literals;

// The signals these tests send to their own process: a test run that
// inherited them ignored (a background job of a shell without job control)
// would otherwise leave the console's handlers out, as it should.
void DefaultSignalActions() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(signalNumber, SIG_DFL);
}

// Sends `signalNumber` to this process after `delay`, from a thread.
class LaterSignal {
 public:
  LaterSignal(int signalNumber, std::chrono::milliseconds delay)
      : sender_([=] {
          std::this_thread::sleep_for(delay);
          kill(getpid(), signalNumber);
        }) {}
  ~LaterSignal() { sender_.join(); }

 private:
  std::thread sender_;
};

// A write that a terminating signal does not end would hang the test run;
// the alarm's default action ends it instead, as a failure.
class Watchdog {
 public:
  Watchdog() {
    signal(SIGALRM, SIG_DFL);
    alarm(5);
  }
  ~Watchdog() { alarm(0); }
};

// More than a pseudo-terminal holds unread.
std::string ManyBytes() {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 26);
  return bytes;
}

struct DeviceOnPty : ::testing::Test {
  DeviceOnPty() {
    DefaultSignalActions();
    terminal.EnterRawMode();
  }
  PtyPair pty;
  Terminal terminal{pty.Slave(), pty.Slave(), false};
  TerminalDevice device{terminal, console::OutputProfile{}};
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
    EXPECT_NE(fcntl(pty.Slave(), F_GETFL) & O_NONBLOCK, 0) << "output never blocks";
    terminal.Restore();
    terminal.Restore();
    termios after{};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(fcntl(pty.Slave(), F_GETFL) & O_NONBLOCK, 0) << "the shell's terminal blocks again";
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
  std::string bytes = ManyBytes();
  std::string_view rest = bytes;
  EXPECT_EQ(terminal.Write(rest), console::TerminalWrite::kWritten);
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(pty.Received(), bytes);
}

// The writer gives up only when asked, is asked again at each wake-up, and
// in between waits in poll() rather than trying again and again.
TEST(WriteAll, AFullDescriptorWaitsUntilAWakeUpThatGivesUp) {
  int data[2], wake[2];
  ASSERT_EQ(pipe2(data, O_NONBLOCK | O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
  std::string bytes = ManyBytes();
  std::string_view rest = bytes;
  std::atomic<int> wakeUps{0};
  int asked = 0;
  console::WriteOutcome outcome;
  {
    std::thread waker([&] {
      for (int i = 1; i <= 2; ++i) {
        std::this_thread::sleep_for(100ms);
        wakeUps = i;
        ASSERT_EQ(write(wake[1], "w", 1), 1);
      }
    });
    outcome = console::WriteAll(data[1], rest, wake[0], [&] {
      ++asked;
      return wakeUps == 2;
    });
    waker.join();
  }
  EXPECT_EQ(outcome, console::WriteOutcome::kGaveUp);
  EXPECT_LE(asked, 4) << "once when full, once per wake-up";
  EXPECT_GT(rest.size(), 0u);
  EXPECT_LT(rest.size(), bytes.size()) << "what went out left `bytes`";
  for (int fd : {data[0], data[1], wake[0], wake[1]}) close(fd);
}

// A terminal that stops reading holds a write up only until a terminating
// signal; other signals leave it waiting.
TEST(Terminal, AStalledWriteEndsForATerminatingSignalOnly) {
  Watchdog watchdog;
  DefaultSignalActions();
  PtyPair pty(25, 80, false);
  Terminal terminal(pty.Slave(), pty.Slave(), false);
  terminal.EnterRawMode();
  std::string bytes = ManyBytes();
  std::string_view rest = bytes;
  auto start = std::chrono::steady_clock::now();
  console::TerminalWrite result;
  {
    LaterSignal resize(SIGWINCH, 100ms);
    LaterSignal terminating(SIGTERM, 300ms);
    result = terminal.Write(rest);
  }
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, console::TerminalWrite::kGaveUp);
  EXPECT_GE(waited, 290ms);
  EXPECT_LT(waited, 1s);
  EXPECT_FALSE(rest.empty());
  EXPECT_EQ(terminal.TakeSignals().endSignal, SIGTERM);
  // Without waiting, what does not fit stays unsent at once.
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(terminal.Write(rest, console::Waiting::kNever), console::TerminalWrite::kGaveUp);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

// A signal that means nothing to the program, arriving before its first
// picture is out, waits for the picture and then gives the terminal back
// and ends the program by itself; one still waiting when the terminal is
// given back without a picture ends it once the settings are back. The
// work is done in a child, which the signal ends.
TEST(Terminal, ASignalBeforeTheFirstPictureWaitsForItAndStillEndsTheProgram) {
  for (bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "with a picture" : "given back without one");
    PtyPair pty;
    termios before{};
    tcgetattr(pty.Slave(), &before);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGUSR1, SIG_DFL);
      Terminal terminal(pty.Slave(), pty.Slave(), false);
      terminal.EnterRawMode();
      raise(SIGUSR1);
      if (picture) {
        TerminalDevice device(terminal, console::OutputProfile{});
        Screen screen;
        screen.WriteText("Held");
        device.Present(screen);
      } else {
        terminal.Restore();
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "status " << status;
    termios after{};
    tcgetattr(pty.Slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    std::string received = pty.Received();
    std::size_t text = received.find("Held");
    if (picture) {
      ASSERT_NE(text, std::string::npos) << "the picture came before the signal acted";
      EXPECT_NE(received.find(console::Renderer::EmergencyRestore(), text), std::string::npos);
    } else {
      EXPECT_EQ(text, std::string::npos);
    }
  }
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
    int status = 0;
    {
      LaterSignal sender(c.signalNumber, 50ms);
      status = ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }).value_or(0);
    }
    EXPECT_EQ(status, c.endStatus);
    EXPECT_EQ(breakPressed, c.endStatus == 0);
    EXPECT_EQ(device.EndSignal(), c.endStatus == 0 ? 0 : c.signalNumber);
  }
}

// The picture goes out while the terminal reads nothing; SIGTERM ends the
// wait, and the device closes at once, dropping what was not sent.
TEST(TerminalDevice, AStalledPresentEndsForSIGTERMAndClosesWithoutWaiting) {
  Watchdog watchdog;
  DefaultSignalActions();
  PtyPair pty(25, 80, false);
  Terminal terminal(pty.Slave(), pty.Slave(), false);
  terminal.EnterRawMode();
  TerminalDevice device(terminal, console::OutputProfile{});
  Screen screen;
  std::optional<int> status;
  auto start = std::chrono::steady_clock::now();
  {
    LaterSignal terminating(SIGTERM, 200ms);
    status = ExitStatusOf([&] {
      // Each screen differs in every cell, so each frame is a whole one.
      for (int frame = 0; frame < 1000; ++frame) {
        screen.SetColour(frame % 16, frame % 8);
        screen.ClearScreen();
        for (int row = 1; row <= Screen::kRows; ++row) {
          screen.MoveTo(row, 1);
          screen.WriteText(std::string(Screen::kColumns, static_cast<char>('A' + frame % 26)));
        }
        device.Present(screen);
      }
    });
  }
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(device.EndSignal(), SIGTERM);
  device.Present(screen);
  device.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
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

// The end of input alone, with no SIGHUP noted, ends the run as the signal
// would: the run then raises SIGHUP itself.
TEST_F(DeviceOnPty, HangUpEndsTheProgramAsSighupDoesInsteadOfSpinning) {
  pty.CloseMaster();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }), 128 + SIGHUP);
  EXPECT_EQ(device.EndSignal(), SIGHUP);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace

// ---- software blink on the real wait ------------------------------------

TEST(TerminalDevice, CellsBlinkingInSoftwareToggleWhileTheWaitGoesOn) {
  DefaultSignalActions();
  PtyPair pty;
  Terminal terminal(pty.Slave(), pty.Slave(), false);
  terminal.EnterRawMode();
  console::OutputProfile profile;
  profile.blink = console::BlinkMode::kSoftware;
  TerminalDevice device(terminal, profile);
  Screen screen;
  screen.SetCursorVisible(false);
  screen.SetColour(16 + 14, 1);
  screen.WriteText("*");
  device.Present(screen);
  std::string frame = pty.Received();

  std::thread typist([&pty] {
    std::this_thread::sleep_for(800ms);
    pty.Type("k");
  });
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  device.Collect(keys, breakPressed, true);
  typist.join();
  ASSERT_EQ(keys.size(), 1u);
  // 800 ms hold three halves of the 457 ms cycle: off, on, off; no key is
  // needed to wake the wait for them.
  std::string toggles = pty.Received().substr(frame.size());
  EXPECT_NE(toggles.find(' '), std::string::npos) << "the glyph went";
  EXPECT_NE(toggles.find('*'), std::string::npos) << "and came back";
  EXPECT_EQ(toggles.find("5m"), std::string::npos) << "never SGR 5";
  testing_support::EmulatedTerminal shown(25, 80);
  shown.Feed(frame + toggles);
  EXPECT_EQ(shown.CellAt(1, 1).background, 1);
  EXPECT_FALSE(shown.CellAt(1, 1).blink);
}

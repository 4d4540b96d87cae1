// The door device on a socket pair, the test playing the caller: telnet
// both ways, keys, the time limit, a hang-up and a caller who stops reading.
#include "door_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console.h"
#include "exit_status.h"
#include "processor_time.h"
#include "read_arriving.h"

namespace console {
namespace {

using namespace std::chrono_literals;
using testing_support::ExitStatusOf;
using Clock = std::chrono::steady_clock;

constexpr int kTimeUpStatus = 42;
constexpr char kIac = '\xff';

class CallerLine {
 public:
  CallerLine() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    door_ = ends[0];
    caller_ = ends[1];
  }
  ~CallerLine() {
    close(door_);
    if (caller_ >= 0) close(caller_);
  }
  DoorLink Link() const { return {door_, door_}; }
  int DoorEnd() const { return door_; }
  void Send(std::string_view bytes) const {
    ASSERT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What has arrived once the line has been quiet for a while.
  std::string Received() const { return testing_support::ReadArriving(caller_, 100ms, 100ms); }
  void HangUp() {
    close(caller_);
    caller_ = -1;
  }
  // The caller stops reading: little room on the way to it.
  void Stall() const {
    int small = 4096;
    setsockopt(door_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }

 private:
  int door_ = -1;
  int caller_ = -1;
};

std::string Command(char verb, char option) { return {kIac, verb, option}; }

// No idle limit and no pause after the last line unless a test asks.
DoorLimits Limits(std::chrono::milliseconds time, std::chrono::milliseconds idle = 0ms,
                  std::chrono::milliseconds pause = 0ms) {
  return {time, idle, pause};
}

// The end of what the caller received is `line` below the picture: row 25,
// and a new line that moves the picture up.
void ExpectLastLine(const std::string& received, const std::string& line) {
  const std::string said = "\x1b[25;1H\r\n" + line;
  ASSERT_GE(received.size(), said.size()) << received;
  EXPECT_EQ(received.substr(received.size() - said.size()), said);
}

TEST(DoorDevice, TelnetBothWaysAndKeysAsACallerTypesThem) {
  CallerLine line;
  DoorDevice device(line.Link(), Limits(1h), kTimeUpStatus);
  device.Present(Screen{});
  std::string greeting =
      Command('\xfb', 1) + Command('\xfb', 3) + Command('\xfb', 0) + Command('\xfd', 0);
  EXPECT_EQ(line.Received().substr(0, greeting.size()), greeting);

  // Window size offered, "a", Enter as CR NUL, Down, then the telnet break.
  line.Send(Command('\xfb', 31) + "a\r" + std::string(1, '\0') + "\x1b[B" + kIac + '\xf4');
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  auto deadline = Clock::now() + 2s;
  while (keys.size() < 3 && Clock::now() < deadline) device.Collect(keys, breakPressed, true);
  EXPECT_EQ(keys, (std::deque<KeyPress>{{'a', 0x1E}, {13, 0x1C}, {0, 80}}));
  EXPECT_TRUE(breakPressed);
  EXPECT_EQ(line.Received(), Command('\xfe', 31)) << "the window size is refused";
}

TEST(DoorDevice, TheTimeLimitEndsAnIdleWaitWithOneLineToTheCaller) {
  CallerLine line;
  auto start = Clock::now();
  DoorDevice device(line.Link(), Limits(200ms), kTimeUpStatus);
  device.Present(Screen{});
  line.Received();
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  double processorBefore = testing_support::ThreadProcessorMilliseconds();
  EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }), kTimeUpStatus);
  double processorUsed = testing_support::ThreadProcessorMilliseconds() - processorBefore;
  auto waited = Clock::now() - start;
  EXPECT_GE(waited, 190ms);
  EXPECT_LT(waited, 1s);
  EXPECT_LT(processorUsed, 20.0) << "the wait sleeps";
  device.Close();
  ExpectLastLine(line.Received(), "Your time on the board is up.");
}

// On the test's clock: the limit counts from the last key, not from the
// last picture sent, ends a look for a key as the time limit does, and
// says so below the picture.
TEST(DoorDevice, TheIdleLimitCountsFromTheLastKeyNotFromOutput) {
  CallerLine line;
  const DoorClock::time_point start{};
  DoorClock::time_point now = start;
  DoorDevice device(line.Link(), Limits(1h, 10min), kTimeUpStatus, [&] { return now; });
  Screen screen;
  device.Present(screen);
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  auto look = [&] { return ExitStatusOf([&] { device.Collect(keys, breakPressed, false); }); };

  now = start + 6min;
  line.Send("a");
  EXPECT_EQ(look(), std::nullopt);
  EXPECT_EQ(keys, (std::deque<KeyPress>{{'a', 0x1E}}));
  now = start + 15min;
  screen.WriteText("output");
  device.Present(screen);
  now = start + 16min - 1ms;
  EXPECT_EQ(look(), std::nullopt) << "ten minutes since the start, not since the key";
  now = start + 16min;
  device.Present(Screen{});
  EXPECT_EQ(look(), kTimeUpStatus) << "the picture sent did not start it again";
  device.Close();
  ExpectLastLine(line.Received(), "You have been idle too long.");
}

TEST(DoorDevice, NoIdleLimitNeverEnds) {
  CallerLine line;
  DoorClock::time_point now{};
  DoorDevice device(line.Link(), Limits(1h, 0ms), kTimeUpStatus, [&] { return now; });
  device.Present(Screen{});
  now += 1000h;
  std::deque<KeyPress> keys;
  bool breakPressed = false;
  EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, false); }), std::nullopt);
}

// The line of a limit stays for the pause: to its end when nothing
// happens, and no longer once the caller types, hangs up or the board
// ends the door.
TEST(DoorDevice, TheLastLineStaysForThePauseOrUntilAKeyAHangUpOrASignal) {
  enum class Then { kNothing, kKey, kHangUp, kTerminate };
  struct Case {
    const char* what;
    Then then;
    std::chrono::milliseconds pause;
  } cases[] = {
      {"nothing", Then::kNothing, 300ms},
      {"a key", Then::kKey, 1h},
      {"a hang-up", Then::kHangUp, 1h},
      {"SIGTERM", Then::kTerminate, 1h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerLine line;
    DoorDevice device(line.Link(), Limits(0ms, 0ms, c.pause), kTimeUpStatus);
    device.Present(Screen{});
    std::deque<KeyPress> keys;
    bool breakPressed = false;
    ASSERT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }), kTimeUpStatus);
    std::string received;
    std::thread caller([&] {
      received = line.Received();
      if (c.then == Then::kKey) line.Send("x");
      if (c.then == Then::kHangUp) line.HangUp();
      if (c.then == Then::kTerminate) kill(getpid(), SIGTERM);
    });
    auto start = Clock::now();
    device.Close();
    auto paused = Clock::now() - start;
    caller.join();
    ExpectLastLine(received, "Your time on the board is up.");
    if (c.then == Then::kNothing) {
      EXPECT_GE(paused, c.pause);
    }
    EXPECT_EQ(device.EndSignal(), c.then == Then::kTerminate ? SIGTERM : 0);
  }
}

TEST(DoorDevice, AHangUpEndsAWaitAtOnceAndTheConnectionIsLeftAsItWas) {
  CallerLine line;
  int flagsBefore = fcntl(line.DoorEnd(), F_GETFL);
  {
    DoorDevice device(line.Link(), Limits(1h), kTimeUpStatus);
    device.Present(Screen{});
    line.HangUp();
    std::deque<KeyPress> keys;
    bool breakPressed = false;
    auto start = Clock::now();
    EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, true); }),
              DoorDevice::kHangUpStatus);
    EXPECT_LT(Clock::now() - start, 500ms);
    device.Present(Screen{});  // writes to a caller who is gone go nowhere
    device.Close();
  }
  EXPECT_EQ(fcntl(line.DoorEnd(), F_GETFL), flagsBefore);
}

// A caller who reads nothing holds a write up only until the program is
// asked to end: by the time limit, or by a terminating signal.
TEST(DoorDevice, ACallerWhoStopsReadingHoldsNoWriteForEver) {
  struct Case {
    const char* what;
    std::chrono::milliseconds timeLimit;
    bool terminate;
    int status;
  } cases[] = {
      {"time limit", 300ms, false, kTimeUpStatus},
      {"SIGTERM", 1h, true, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerLine line;
    line.Stall();
    DoorDevice device(line.Link(), Limits(c.timeLimit), kTimeUpStatus);
    std::thread terminator;
    if (c.terminate) {
      terminator = std::thread([] {
        std::this_thread::sleep_for(300ms);
        kill(getpid(), SIGTERM);
      });
    }
    auto start = Clock::now();
    Screen screen;
    for (int frame = 0; frame < 200 && Clock::now() - start < 3s; ++frame) {
      screen.SetColour(frame % 16, frame % 8);
      screen.ClearScreen();
      screen.WriteText(std::string(80, static_cast<char>('A' + frame % 26)));
      device.Present(screen);
    }
    std::deque<KeyPress> keys;
    bool breakPressed = false;
    EXPECT_EQ(ExitStatusOf([&] { device.Collect(keys, breakPressed, false); }), c.status);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(device.EndSignal(), c.terminate ? SIGTERM : 0);
    if (terminator.joinable()) terminator.join();
  }
}

}  // namespace
}  // namespace console

// RunProgram in a child process, on a pseudo-terminal of its own or with no
// terminal at all: every way a program can end leaves the terminal as the
// shell had it. Each child leads a session of its own with no shell in it,
// so its process group is orphaned, as a program's is whose shell is gone.
#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal_delivery.h"

namespace {

using namespace std::chrono_literals;

// The body every child runs: a picture with the cursor hidden, then a wait
// for a key that ends the program normally.
void WaitingBody(console::Console& console) {
  console.SetCursorVisible(false);
  console.SetColour(14, 1);
  console.ClearScreen();
  console.WriteText("READY");
  console.WaitKey();
}

// A child running `body` under RunProgram on a fresh pseudo-terminal, with
// `ignored` ignored from its start (as nohup or a board leaves it).
class ChildOnPty {
 public:
  explicit ChildOnPty(void (*body)(console::Console&), int ignored = 0) {
    winsize size{25, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty");
    // Taken before the child runs, which may be in raw mode by the time
    // the parent is scheduled again.
    tcgetattr(master_, &initial_);
    initialFlags_ = fcntl(slave_, F_GETFL);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave_) != 0) _exit(98);
      // Signals raised again with their default action leave no core file.
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (ignored != 0) signal(ignored, SIG_IGN);
      _exit(console::RunProgram("probe", console::BreakBehaviour::kEndAtNextKey, body));
    }
    // The parent keeps its descriptor of the terminal: it shares the
    // child's file status flags, as a shell's does.
  }
  ~ChildOnPty() {
    if (!status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  // Reads output until it contains `text` at or after `from` (true) or a
  // few seconds pass.
  bool ReadUntil(std::string_view text, std::size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadSome(50);
    }
    return true;
  }
  void Signal(int signalNumber) const { kill(pid_, signalNumber); }
  void Type(std::string_view bytes) const {
    ASSERT_GT(write(master_, bytes.data(), bytes.size()), 0);
  }
  // The raw wait status once the child has ended or stopped.
  int WaitStatus(bool stopsCount) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      ReadSome(10);
      pid_t done = waitpid(pid_, &status, WNOHANG | (stopsCount ? WUNTRACED : 0));
      if (done == pid_) {
        if (!WIFSTOPPED(status)) status_ = status;
        ReadSome(10);
        return status;
      }
    }
    ADD_FAILURE() << "the child did not end";
    return -1;
  }
  // The terminal's settings now, compared with those before the child ran.
  bool SettingsAsBefore() const {
    termios now{};
    tcgetattr(master_, &now);
    return now.c_lflag == initial_.c_lflag && now.c_iflag == initial_.c_iflag;
  }
  // The file status flags of the child's terminal (O_NONBLOCK) now,
  // compared with those before.
  bool FlagsAsBefore() const { return fcntl(slave_, F_GETFL) == initialFlags_; }
  // The terminal goes away, as when a terminal window is closed.
  void CloseMaster() {
    close(master_);
    master_ = -1;
  }
  bool InRawMode() const {
    termios now{};
    tcgetattr(master_, &now);
    return (now.c_lflag & (ECHO | ICANON | ISIG)) == 0;
  }
  const std::string& Output() const { return output_; }

 private:
  void ReadSome(int milliseconds) {
    if (master_ < 0) return;
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, milliseconds) <= 0) return;
    char chunk[4096];
    ssize_t got = read(master_, chunk, sizeof chunk);
    if (got > 0) output_.append(chunk, static_cast<std::size_t>(got));
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_{};
  int initialFlags_ = 0;
  std::optional<int> status_;
  std::string output_;
};

TEST(RunProgram, NoTerminalMeansOneLineOnStandardErrorAndStatusOne) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal, so /dev/tty cannot be opened
    dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    bool bodyRan = false;
    int status = console::RunProgram("probe", console::BreakBehaviour::kEndAtNextKey,
                                     [&](console::Console&) { bodyRan = true; });
    _exit(bodyRan ? 99 : status);
  }
  close(out[1]);
  close(err[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  auto readAll = [](int fd) {
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
      text.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    return text;
  };
  std::string standardOutput = readAll(out[0]);
  std::string standardError = readAll(err[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(standardOutput, "");
  EXPECT_EQ(standardError.find('\n'), standardError.size() - 1) << standardError;
  EXPECT_EQ(standardError.rfind("probe: ", 0), 0u) << standardError;
}

TEST(RunProgram, EndsCleanlyOnAKey) {
  ChildOnPty child(WaitingBody);
  ASSERT_TRUE(child.ReadUntil("READY"));
  EXPECT_TRUE(child.InRawMode());
  child.Type("x");
  int status = child.WaitStatus(false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(child.SettingsAsBefore());
  EXPECT_NE(child.Output().find("\x1b[?7h\x1b[?25h"), std::string::npos);
}

// Every signal that ends a process and can be caught, SIGINT (the break
// key) and SIGXFSZ (ignored: a full disk) aside: the ones asked for
// (SIGTERM, SIGHUP, SIGQUIT), the faults' and those that mean nothing to
// the program alike are raised again once the terminal is restored, so the
// parent sees the program killed by them.
TEST(RunProgram, SignalsFromOutsideRestoreTheTerminalAndEndTheProgramByThem) {
  std::vector<int> signals = {SIGHUP,  SIGQUIT,   SIGILL,   SIGTRAP,      SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1,   SIGSEGV,  SIGUSR2,      SIGPIPE, SIGALRM,
                              SIGTERM, SIGSTKFLT, SIGXCPU,  SIGVTALRM,    SIGPROF, SIGIO,
                              SIGPWR,  SIGSYS,    SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (int signalNumber : signals) {
    if (!testing_support::SignalCanBeSent(signalNumber)) continue;
    SCOPED_TRACE(strsignal(signalNumber));
    ChildOnPty child(WaitingBody);
    ASSERT_TRUE(child.ReadUntil("READY"));
    child.Signal(signalNumber);
    int status = child.WaitStatus(false);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(child.SettingsAsBefore());
    EXPECT_TRUE(child.FlagsAsBefore()) << "the terminal is blocking again";
    std::string after = child.Output().substr(child.Output().find("READY"));
    EXPECT_NE(after.find("\x1b[?25h"), std::string::npos) << "cursor shown again";
    EXPECT_NE(after.find("\x1b[?7h"), std::string::npos) << "autowrap on again";
  }
}

// A signal the program was started with ignored (nohup, a board) stays
// ignored, whether the program would end by it or restore and re-raise it.
TEST(RunProgram, ASignalIgnoredAtTheStartStaysIgnored) {
  for (int signalNumber : {SIGTERM, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ChildOnPty child(WaitingBody, signalNumber);
    ASSERT_TRUE(child.ReadUntil("READY"));
    child.Signal(signalNumber);
    child.Type("x");
    int status = child.WaitStatus(false);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(child.SettingsAsBefore());
  }
}

// A program that leads its terminal's session gets SIGHUP and then SIGCONT
// when the terminal goes; ignored or not, the SIGHUP is what it ends by.
TEST(RunProgram, AHangUpEndsTheProgramBySIGHUPAlsoWithSIGHUPIgnored) {
  for (int ignored : {0, SIGHUP}) {
    SCOPED_TRACE(ignored == 0 ? "SIGHUP heard" : "SIGHUP ignored");
    ChildOnPty child(WaitingBody, ignored);
    ASSERT_TRUE(child.ReadUntil("READY"));
    child.CloseMaster();
    int status = child.WaitStatus(false);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
  }
}

// A stop by SIGSTOP would hold the program for ever, with nobody left to
// continue it; SIGTSTP's default action is not taken in an orphaned group.
TEST(RunProgram, StopWithoutAShellHandsTheTerminalBackAndCarriesOn) {
  ChildOnPty child(WaitingBody);
  ASSERT_TRUE(child.ReadUntil("READY"));
  std::size_t seen = child.Output().size();
  child.Signal(SIGTSTP);
  ASSERT_TRUE(child.ReadUntil("\x1b[?7h", seen)) << "the terminal is handed back";
  ASSERT_TRUE(child.ReadUntil("\x1b[?7l", seen)) << "and taken again";
  ASSERT_TRUE(child.ReadUntil("READY", seen)) << "the picture is repainted";
  EXPECT_TRUE(child.InRawMode());
  child.Type("x");
  int status = child.WaitStatus(true);
  ASSERT_TRUE(WIFEXITED(status)) << (WIFSTOPPED(status) ? "stopped" : "killed");
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

void FailingBody(console::Console& console) {
  console.WriteText("working");
  throw std::runtime_error("the disk is on fire");
}

TEST(RunProgram, AnErrorRestoresFirstThenSaysWhat) {
  ChildOnPty child(FailingBody);
  int status = child.WaitStatus(false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(child.SettingsAsBefore());
  ASSERT_TRUE(child.ReadUntil("probe: the disk is on fire"));
  const std::string& output = child.Output();
  EXPECT_LT(output.find("working"), output.find("\x1b[?7h"));
  EXPECT_LT(output.find("\x1b[?7h"), output.find("probe: the disk is on fire"));
}

}  // namespace

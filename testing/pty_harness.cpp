#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "scratch_directory.h"
#include "time_scale.h"

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Bounds every wait the harness does on its own behalf.
constexpr milliseconds kWriteTimeout{5000};
constexpr milliseconds kDrainQuiet{50};
constexpr milliseconds kDrainLimit{1000};
constexpr milliseconds kSettleLimit{5000};

[[noreturn]] void FailWithErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// What is left until `deadline`, rounded up, but at most `most`: waits go
// in short slices so that a condition is looked at again soon.
milliseconds Slice(Clock::time_point deadline, milliseconds most) {
  auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
  return std::clamp(left, milliseconds(0), most);
}

int DecodeWaitStatus(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::string NameOf(std::string_view entry) { return std::string(entry.substr(0, entry.find('='))); }

// The inherited environment with the terminal's own variables replaced, so
// the program sees the terminal the test asked for and not the one the
// tests happen to run in.
std::vector<std::string> BuildEnvironment(const PtyOptions& options) {
  std::vector<std::string> dropped = {
      "TERM",          "COLORTERM",           "COLUMNS",         "LINES",
      "STY",           "XTERM_VERSION",       "KITTY_WINDOW_ID", "ALACRITTY_SOCKET",
      "ALACRITTY_LOG", "ALACRITTY_WINDOW_ID", "MLTERM"};
  for (const std::string& extra : options.environment) dropped.push_back(NameOf(extra));
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::find(dropped.begin(), dropped.end(), NameOf(*entry)) == dropped.end()) {
      result.emplace_back(*entry);
    }
  }
  if (!options.term.empty()) result.push_back("TERM=" + options.term);
  if (!options.colorTerm.empty()) result.push_back("COLORTERM=" + options.colorTerm);
  result.insert(result.end(), options.environment.begin(), options.environment.end());
  return result;
}

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Everything the child needs, built before fork so that the child only
// calls system functions.
struct ChildPlan {
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  std::vector<char*> argvPointers;
  std::vector<char*> environmentPointers;
  std::string workingDirectory;
};

ChildPlan PlanChild(const PtyOptions& options) {
  if (options.argv.empty()) throw std::invalid_argument("PtyOptions::argv is empty");
  ChildPlan plan{options.argv, BuildEnvironment(options), {}, {}, options.workingDirectory};
  plan.argvPointers = PointersTo(plan.argv);
  plan.environmentPointers = PointersTo(plan.environment);
  return plan;
}

void WriteToStderr(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Runs in the child: the test process may ignore or block signals that the
// program must meet with their default meaning.
[[noreturn]] void ExecChild(ChildPlan& plan) {
  for (int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGHUP, SIGTERM,
                           SIGCHLD, SIGWINCH, SIGCONT}) {
    signal(signalNumber, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Crash tests must not leave core files behind.
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (!plan.workingDirectory.empty() && chdir(plan.workingDirectory.c_str()) != 0) {
    WriteToStderr("pty harness: cannot enter the working directory\n");
    _exit(126);
  }
  execvpe(plan.argvPointers[0], plan.argvPointers.data(), plan.environmentPointers.data());
  WriteToStderr("pty harness: cannot run ");
  WriteToStderr(plan.argvPointers[0]);
  WriteToStderr("\n");
  _exit(127);
}

// What the stand-in shell tells the harness, one record per write (atomic
// on a pipe): the job's process id first, then each of its wait statuses.
struct ShellReport {
  enum Kind : int { kProgramId, kWaitStatus };
  int kind;
  int value;
};

void SendReport(int fd, ShellReport::Kind kind, int value) {
  ShellReport report{kind, value};
  ssize_t ignored = write(fd, &report, sizeof report);
  (void)ignored;
}

// The wait status waitpid would give for what waitid told.
int WaitStatusOf(const siginfo_t& info) {
  constexpr int kContinued = 0xffff;
  switch (info.si_code) {
    case CLD_EXITED:
      return W_EXITCODE(info.si_status, 0);
    case CLD_KILLED:
      return W_EXITCODE(0, info.si_status);
    case CLD_DUMPED:
      return W_EXITCODE(0, info.si_status) | WCOREFLAG;
    case CLD_CONTINUED:
      return kContinued;
    default:
      return W_STOPCODE(info.si_status);
  }
}

// Runs in the child, the session leader: it stands in for an interactive
// shell, which runs the program as a job (a process group of its own, the
// terminal's foreground) and waits for it, reporting stops and continues
// too. The job's parent in the session keeps its process group from being
// orphaned, so SIGTSTP stops it as it would under a real shell. An ended
// job stays a zombie until `doneFd` reaches its end, so that its process
// id, which the harness signals, cannot belong to anyone else meanwhile.
[[noreturn]] void RunAsShell(ChildPlan& plan, int reportFd, int doneFd) {
  for (int signalNumber : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) {
    signal(signalNumber, SIG_IGN);
  }
  pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    setpgid(0, 0);
    // SIGTTOU is still ignored here; ExecChild gives it back its default.
    tcsetpgrp(STDIN_FILENO, getpid());
    ExecChild(plan);
  }
  setpgid(job, job);
  SendReport(reportFd, ShellReport::kProgramId, job);
  // The terminal stays this session's; its descriptors are the job's alone,
  // so that the harness reads the end of the output once the job ends.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, job, &info, WEXITED | WSTOPPED | WCONTINUED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      _exit(0);
    }
    if (info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
      SendReport(reportFd, ShellReport::kWaitStatus, WaitStatusOf(info));
      char none = 0;
      while (read(doneFd, &none, 1) < 0 && errno == EINTR) {
      }
      waitpid(job, nullptr, 0);
      _exit(0);
    }
    // A stop or a continue, taken without ever taking the end.
    siginfo_t change{};
    if (waitid(P_PID, job, &change, WSTOPPED | WCONTINUED | WNOHANG) == 0 && change.si_pid == job) {
      SendReport(reportFd, ShellReport::kWaitStatus, WaitStatusOf(change));
    }
  }
}

void SetFlags(int fd, int statusFlags) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | statusFlags);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

struct PtyProgram::Impl {
  // A descriptor the program's output arrives on.
  struct Source {
    int fd = -1;
    bool open = false;
    bool feedsEmulator = false;
    std::string* text = nullptr;
  };

  // Outlives the program, which is ended before the members go.
  std::optional<ScratchDirectory> scratch;
  PtyOptions options;
  EmulatedTerminal emulator;
  pid_t child = -1;  // the stand-in shell, or the program itself
  pid_t program = -1;
  bool childReaped = false;
  int reportFd = -1;    // the stand-in shell's reports; -1 without one
  int doneFd = -1;      // closed once the harness no longer signals the program
  int terminalFd = -1;  // the pty master; -1 when run without a terminal
  Source output;
  Source errors;
  std::string outputText;
  std::string errorText;
  termios startSettings{};
  std::optional<int> waitStatus;  // the program's, once it has ended
  std::optional<int> exitStatus;
  bool stopped = false;
  bool reading = true;

  explicit Impl(PtyOptions chosen)
      : options(std::move(chosen)),
        emulator(options.rows, options.columns,
                 [this](std::string_view reply) { AnswerQuery(reply); }) {
    if (options.workingDirectory.empty()) {
      scratch.emplace();
      options.workingDirectory = scratch->Path().string();
    }
    try {
      if (options.noControllingTerminal) {
        StartWithoutTerminal();
      } else {
        StartInTerminal();
      }
    } catch (...) {
      Release();
      throw;
    }
  }

  ~Impl() { Release(); }

  void Release() {
    Reap();
    if (program > 0 && !waitStatus) {
      // The program leads its own process group; take any helpers it left along.
      kill(-program, SIGKILL);
      kill(program, SIGKILL);
    }
    if (doneFd >= 0) close(doneFd);
    if (child > 0 && !childReaped) {
      // A stand-in shell ends by itself once its job has ended.
      if (program <= 0) kill(child, SIGKILL);
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    if (reportFd >= 0) close(reportFd);
    if (terminalFd >= 0) close(terminalFd);
    // With a terminal, the output arrives on the master itself.
    if (output.fd >= 0 && output.fd != terminalFd) close(output.fd);
    if (errors.fd >= 0) close(errors.fd);
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The emulator's answers to the program's queries go back as its input.
  void AnswerQuery(std::string_view reply) {
    if (terminalFd < 0) return;
    ssize_t ignored = write(terminalFd, reply.data(), reply.size());
    (void)ignored;
  }

  void StartInTerminal() {
    winsize size{static_cast<unsigned short>(options.rows),
                 static_cast<unsigned short>(options.columns), 0, 0};
    ChildPlan plan = PlanChild(options);
    // The ends the stand-in shell keeps are closed here once it runs.
    int reports[2] = {-1, -1};
    int done[2] = {-1, -1};
    if (pipe2(reports, O_CLOEXEC) != 0 || pipe2(done, O_CLOEXEC) != 0) FailWithErrno("pipe");
    reportFd = reports[0];
    doneFd = done[1];
    int slave = -1;
    if (openpty(&terminalFd, &slave, nullptr, nullptr, &size) == 0) {
      tcgetattr(slave, &startSettings);
      child = fork();
    }
    if (child == 0) {
      close(terminalFd);
      close(reports[0]);
      close(done[1]);
      if (login_tty(slave) != 0) _exit(126);
      RunAsShell(plan, reports[1], done[0]);
    }
    int startError = errno;
    if (slave >= 0) close(slave);
    close(reports[1]);
    close(done[0]);
    errno = startError;
    if (slave < 0) FailWithErrno("openpty");
    if (child < 0) FailWithErrno("fork");
    SetFlags(terminalFd, O_NONBLOCK);
    output = Source{terminalFd, true, true, &outputText};
    program = ReadProgramId();
    SetFlags(reportFd, O_NONBLOCK);
  }

  pid_t ReadProgramId() {
    pollfd readable{reportFd, POLLIN, 0};
    ShellReport report{};
    int ready = 0;
    while ((ready = poll(&readable, 1, static_cast<int>(Scaled(kWriteTimeout).count()))) < 0 &&
           errno == EINTR) {
    }
    if (ready != 1 || read(reportFd, &report, sizeof report) != sizeof report ||
        report.kind != ShellReport::kProgramId) {
      throw std::runtime_error("the stand-in shell did not start the program");
    }
    return report.value;
  }

  void StartWithoutTerminal() {
    ChildPlan plan = PlanChild(options);
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) FailWithErrno("pipe");
    child = fork();
    if (child < 0) FailWithErrno("fork");
    if (child == 0) {
      // A new session has no controlling terminal, so /dev/tty cannot open.
      setsid();
      int devNull = open("/dev/null", O_RDONLY);
      dup2(devNull, STDIN_FILENO);
      dup2(outPipe[1], STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      ExecChild(plan);
    }
    program = child;
    close(outPipe[1]);
    close(errPipe[1]);
    SetFlags(outPipe[0], O_NONBLOCK);
    SetFlags(errPipe[0], O_NONBLOCK);
    output = Source{outPipe[0], true, true, &outputText};
    errors = Source{errPipe[0], true, false, &errorText};
  }

  bool AnySourceOpen() const { return output.open || errors.open; }

  // Reads what is there without waiting; true if anything arrived.
  bool ReadFrom(Source& source) {
    bool arrived = false;
    char buffer[4096];
    for (;;) {
      ssize_t count = read(source.fd, buffer, sizeof buffer);
      if (count > 0) {
        arrived = true;
        std::string_view bytes(buffer, static_cast<size_t>(count));
        source.text->append(bytes);
        if (source.feedsEmulator) emulator.Feed(bytes);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      // EIO is how a pty master reports that the program's side has closed.
      if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) source.open = false;
      return arrived;
    }
  }

  // Waits up to `timeout` for output and reads it; true if anything arrived.
  bool Pump(milliseconds timeout) {
    std::vector<pollfd> watched;
    std::vector<Source*> sources;
    for (Source* source : {&output, &errors}) {
      if (!source->open) continue;
      if (!reading && source->fd == terminalFd) continue;
      watched.push_back(pollfd{source->fd, POLLIN, 0});
      sources.push_back(source);
    }
    if (watched.empty()) {
      std::this_thread::sleep_for(timeout);
      return false;
    }
    int ready = poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
    if (ready <= 0) return false;
    bool arrived = false;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents != 0) arrived = ReadFrom(*sources[i]) || arrived;
    }
    return arrived;
  }

  void Note(int status) {
    if (WIFSTOPPED(status)) {
      stopped = true;
    } else if (WIFCONTINUED(status)) {
      stopped = false;
    } else {
      stopped = false;
      waitStatus = status;
      exitStatus = DecodeWaitStatus(status);
    }
  }

  void Reap() {
    if (child <= 0) return;
    if (reportFd >= 0) {
      ShellReport reports[16];
      ssize_t got = 0;
      while ((got = read(reportFd, reports, sizeof reports)) > 0) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof reports[0]; ++i) {
          if (reports[i].kind == ShellReport::kWaitStatus) Note(reports[i].value);
        }
      }
    } else if (!childReaped) {
      int status = 0;
      while (!waitStatus && waitpid(child, &status, WNOHANG | WUNTRACED | WCONTINUED) == child) {
        Note(status);
      }
      childReaped = waitStatus.has_value();
    }
    if (waitStatus && !childReaped && waitpid(child, nullptr, WNOHANG) == child) {
      childReaped = true;
    }
  }

  // After the end: takes the last output, bounded in case a helper the
  // program started still holds the terminal open.
  void Drain() {
    if (!reading) return;
    auto limit = Clock::now() + Scaled(kDrainLimit);
    while (AnySourceOpen() && Clock::now() < limit) {
      if (!Pump(Scaled(kDrainQuiet))) break;
    }
  }

  void WriteAll(std::string_view bytes) {
    auto deadline = Clock::now() + Scaled(kWriteTimeout);
    while (!bytes.empty()) {
      ssize_t count = write(terminalFd, bytes.data(), bytes.size());
      if (count > 0) {
        bytes.remove_prefix(static_cast<size_t>(count));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        FailWithErrno("writing to the terminal");
      if (Clock::now() > deadline) throw std::runtime_error("the program does not read its input");
      // The input queue is full: let the program run on by taking its output.
      Pump(milliseconds(10));
    }
  }
};

PtyProgram::PtyProgram(PtyOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

PtyProgram::~PtyProgram() = default;

void PtyProgram::Type(std::string_view bytes) {
  if (impl_->terminalFd < 0)
    throw std::logic_error("the program runs without a terminal to type into");
  impl_->WriteAll(bytes);
}

void PtyProgram::Resize(int rows, int columns) {
  if (impl_->terminalFd < 0)
    throw std::logic_error("the program runs without a terminal to resize");
  // Output drawn for the old size belongs to the old size.
  impl_->Pump(milliseconds(0));
  impl_->emulator.Resize(rows, columns);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  if (ioctl(impl_->terminalFd, TIOCSWINSZ, &size) != 0) FailWithErrno("TIOCSWINSZ");
}

void PtyProgram::Signal(int signalNumber) {
  impl_->Reap();
  // Once reaped, the process number may already belong to someone else.
  if (impl_->exitStatus) return;
  kill(impl_->program, signalNumber);
}

int PtyProgram::ProcessId() const { return impl_->program; }

void PtyProgram::StopReading() {
  if (impl_->terminalFd < 0) throw std::logic_error("the program runs without a terminal");
  impl_->reading = false;
}

void PtyProgram::ResumeReading() { impl_->reading = true; }

bool PtyProgram::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    // Nothing more can arrive: no point in waiting out the timeout.
    if (!impl_->AnySourceOpen()) return false;
    impl_->Pump(Slice(deadline, milliseconds(50)));
  }
}

bool PtyProgram::WaitForText(int row, std::string_view utf8, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return RowText(row).find(utf8) != std::string::npos; }, timeout);
}

void PtyProgram::Settle(std::chrono::milliseconds quiet) {
  auto limit = Clock::now() + Scaled(kSettleLimit);
  while (impl_->Pump(Scaled(quiet)) && Clock::now() < limit) {
  }
}

int PtyProgram::Rows() const { return impl_->emulator.Rows(); }

int PtyProgram::Columns() const { return impl_->emulator.Columns(); }

std::string PtyProgram::RowText(int row) const { return impl_->emulator.RowText(row); }

std::string PtyProgram::ScreenText() const {
  std::string text;
  for (int row = 1; row <= Rows(); ++row) {
    std::string line = RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

ShownCell PtyProgram::CellAt(int row, int column) const {
  return impl_->emulator.CellAt(row, column);
}

int PtyProgram::CursorRow() const { return impl_->emulator.CursorRow(); }

int PtyProgram::CursorColumn() const { return impl_->emulator.CursorColumn(); }

bool PtyProgram::CursorVisible() const { return impl_->emulator.CursorVisible(); }

std::optional<int> PtyProgram::WaitExit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    impl_->Reap();
    if (impl_->exitStatus) {
      impl_->Drain();
      return impl_->exitStatus;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    impl_->Pump(Slice(deadline, milliseconds(20)));
  }
}

int PtyProgram::TerminatingSignal() const {
  const std::optional<int>& status = impl_->waitStatus;
  return status && WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
}

bool PtyProgram::WaitStopped(std::chrono::milliseconds timeout) {
  return WaitUntil(
      [this] {
        impl_->Reap();
        return impl_->stopped;
      },
      timeout);
}

void PtyProgram::ChangeSettings(const termios& settings) {
  if (impl_->terminalFd < 0) throw std::logic_error("the program runs without a terminal");
  if (tcsetattr(impl_->terminalFd, TCSANOW, &settings) != 0) FailWithErrno("tcsetattr");
}

termios PtyProgram::Settings() const {
  if (impl_->terminalFd < 0) throw std::logic_error("the program runs without a terminal");
  termios settings{};
  if (tcgetattr(impl_->terminalFd, &settings) != 0) FailWithErrno("tcgetattr");
  return settings;
}

termios PtyProgram::SettingsAtStart() const {
  if (impl_->terminalFd < 0) throw std::logic_error("the program runs without a terminal");
  return impl_->startSettings;
}

void PtyProgram::DrawLocally(std::string_view bytes) { impl_->emulator.Feed(bytes); }

const std::string& PtyProgram::Output() const { return impl_->outputText; }

std::string PtyProgram::ErrorOutput() const { return impl_->errorText; }

void StopReadingWhileItRepaints(PtyProgram& program) {
  // Each repaint is a whole frame of several kilobytes; a pseudo-terminal
  // queues some tens of kilobytes.
  constexpr int kRepaints = 40;
  int rows = program.Rows();
  int columns = program.Columns();
  program.StopReading();
  for (int i = 1; i <= kRepaints; ++i) {
    program.Resize(rows + i % 2, columns + i % 2);
    std::this_thread::sleep_for(milliseconds(5));
  }
  std::this_thread::sleep_for(milliseconds(300));
}

std::string ProgramPath(const char* environmentVariable) {
  const char* path = std::getenv(environmentVariable);
  if (path == nullptr || *path == '\0') {
    throw std::runtime_error(
        std::string(environmentVariable) +
        " is not set; run the tests through ctest, which sets it to the built program");
  }
  if (access(path, X_OK) != 0) {
    throw std::runtime_error(std::string(environmentVariable) + " names " + path +
                             ", which is not an executable program");
  }
  return path;
}

}  // namespace testing_support

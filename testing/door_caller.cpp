#include "door_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "cp437.h"
#include "read_arriving.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                        kSe = 240;
constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

void WriteDropFile(const DoorRun& run, int handle) {
  if (run.writtenAs.empty()) return;
  // The Windows board writes its own.
  if (run.connection == DoorConnection::kWindowsBoard && !run.dropFileText) return;
  std::ofstream file(run.workingDirectory + "/" + run.writtenAs, std::ios::binary);
  if (run.dropFileText) {
    file << *run.dropFileText;
    return;
  }
  bool socket =
      run.connection == DoorConnection::kSocket || run.connection == DoorConnection::kBoardSocket;
  // The board writes comm type 2 with handle -1 for standard I/O.
  bool telnetType = socket || run.connection == DoorConnection::kBoardPty;
  file << (telnetType ? "2" : "0") << "\r\n"
       << (socket ? handle : -1) << "\r\n"
       << "115200\r\nTest Board\r\n"
       << run.node << "\r\nAnn Caller\r\nann\r\n20\r\n"
       << run.minutesLeft << "\r\n"
       << run.emulation << "\r\n1\r\n";
}

void ReplaceAll(std::string& text, std::string_view name, std::string_view value) {
  for (std::size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
}

// A path of this system as wine's drive Z: names it.
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

// wine running the Windows board, which starts the program on its
// DOOR32.SYS in the node's folder.
std::vector<std::string> WindowsBoardCommand(const DoorRun& run) {
  std::vector<std::string> arguments = {"wine", run.windowsBoard, WindowsPath(run.workingDirectory),
                                        "--minutes=" + std::to_string(run.minutesLeft)};
  arguments.insert(arguments.end(), run.boardOptions.begin(), run.boardOptions.end());
  for (const std::string& argument :
       {std::string("--"), WindowsPath(run.program), std::string("--door"), run.dropFileName}) {
    arguments.push_back(argument);
  }
  arguments.insert(arguments.end(), run.options.begin(), run.options.end());
  return arguments;
}

// This process's environment, and wine's settings for a Windows board.
std::vector<std::string> DoorEnvironment(const DoorRun& run) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    environment.push_back(*variable);
  if (run.connection == DoorConnection::kWindowsBoard) {
    for (const std::string& setting :
         {"WINEPREFIX=" + run.winePrefix, std::string("WINEDEBUG=-all"),
          std::string("WINEDLLOVERRIDES=mscoree,mshtml=")}) {
      environment.push_back(setting);
    }
  }
  return environment;
}

// The command line the board starts: its door entry with the fields
// filled in, or the program on the drop file.
std::vector<std::string> DoorCommand(const DoorRun& run, int port) {
  if (run.connection == DoorConnection::kWindowsBoard) return WindowsBoardCommand(run);
  if (run.entry.empty()) {
    std::vector<std::string> arguments = {run.program, "--door", run.dropFileName};
    arguments.insert(arguments.end(), run.options.begin(), run.options.end());
    return arguments;
  }
  std::vector<std::string> arguments = run.entry;
  for (std::string& argument : arguments) {
    ReplaceAll(argument, "{dropFileDir}", run.workingDirectory);
    ReplaceAll(argument, "{dropFilePath}", run.workingDirectory + "/" + run.writtenAs);
    ReplaceAll(argument, "{node}", std::to_string(run.node));
    ReplaceAll(argument, "{port}", std::to_string(port));
  }
  return arguments;
}

// What a code page 437 ANSI terminal shows for a byte: C0 controls and DEL
// act, everything else is a glyph.
std::string AsTerminalShowsIt(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return std::string(1, static_cast<char>(byte));
  return std::string(console::Cp437Utf8(byte));
}

}  // namespace

DoorCaller::DoorCaller(const DoorRun& run) : terminal_(25, 80), connection_(run.connection) {
  int doorEnd = -1, callerEnd = -1, input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2];
  int master = -1, slave = -1, listener = -1, port = 0, boardOutput[2] = {-1, -1};
  if (pipe2(errors, O_CLOEXEC) != 0) Fail("pipe");
  switch (run.connection) {
    case DoorConnection::kSocket: {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) Fail("socketpair");
      doorEnd = ends[0];
      callerEnd = ends[1];
      break;
    }
    case DoorConnection::kStandardIo:
      if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) Fail("pipe");
      break;
    case DoorConnection::kBoardPty: {
      winsize size{25, 80, 0, 0};
      if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) Fail("openpty");
      fcntl(master, F_SETFD, FD_CLOEXEC);
      fcntl(slave, F_SETFD, FD_CLOEXEC);
      termios settings{};
      tcgetattr(slave, &settings);
      ptySettings_ = DefaultLineMode(settings);
      ptySettings_.c_iflag |= run.ptyInputFlags;
      tcsetattr(slave, TCSANOW, &ptySettings_);
      break;
    }
    case DoorConnection::kBoardSocket:
      listener = ListenOnLoopback(port);
      if (listener < 0) Fail("listen on loopback");
      break;
    case DoorConnection::kLoopbackListener:
      // A port that was free a moment ago, for the listener to take.
      listener = ListenOnLoopback(port);
      if (listener < 0) Fail("listen on loopback");
      close(listener);
      listener = -1;
      break;
    case DoorConnection::kWindowsBoard:
      if (pipe2(boardOutput, O_CLOEXEC) != 0) Fail("pipe");
      break;
  }
  WriteDropFile(run, kDoorHandle);
  std::vector<std::string> arguments = DoorCommand(run, port);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = DoorEnvironment(run);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::string start = run.startDirectory.empty() ? run.workingDirectory : run.startDirectory;
    if (chdir(start.c_str()) != 0) _exit(126);
    int in = nothing, out = nothing;
    if (run.connection == DoorConnection::kStandardIo) {
      in = input[0];
      out = output[1];
    } else if (run.connection == DoorConnection::kBoardPty) {
      // The pseudo-terminal is the door's controlling terminal, as a
      // board's terminal spawner makes it.
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      in = out = slave;
    } else if (run.connection == DoorConnection::kBoardSocket) {
      doorEnd = ConnectToLoopback(port);
      if (doorEnd < 0) _exit(125);
    } else if (run.connection == DoorConnection::kLoopbackListener ||
               run.connection == DoorConnection::kWindowsBoard) {
      // The listener or the board and every door it starts end with the
      // test (wine's server runs in a session of its own).
      setpgid(0, 0);
      if (boardOutput[1] >= 0) out = boardOutput[1];
    }
    for (int signalNumber : run.ignoredSignals) signal(signalNumber, SIG_IGN);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (doorEnd >= 0) dup2(doorEnd, kDoorHandle);
    execvpe(arguments.front().c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(errors[1]);
  errors_ = errors[0];
  switch (run.connection) {
    case DoorConnection::kSocket:
      toDoor_ = fromDoor_ = callerEnd;
      boardEnd_ = doorEnd;
      break;
    case DoorConnection::kStandardIo:
      close(input[0]);
      close(output[1]);
      toDoor_ = input[1];
      fromDoor_ = output[0];
      break;
    case DoorConnection::kBoardPty:
      close(slave);
      toDoor_ = fromDoor_ = master;
      break;
    case DoorConnection::kBoardSocket:
      toDoor_ = fromDoor_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      close(listener);
      if (toDoor_ < 0) Fail("accept");
      break;
    case DoorConnection::kLoopbackListener:
      setpgid(pid_, pid_);
      ConnectToListener(port);
      break;
    case DoorConnection::kWindowsBoard:
      setpgid(pid_, pid_);
      close(boardOutput[1]);
      boardOutput_ = boardOutput[0];
      CallTheWindowsBoard();
      break;
  }
}

// The caller calls once the board says where it listens; wine's first
// start in a prefix takes some seconds.
void DoorCaller::CallTheWindowsBoard() {
  auto deadline = Clock::now() + std::chrono::seconds(30);
  int port = 0;
  while (std::sscanf(boardText_.c_str(), "port %d", &port) != 1) {
    if (boardText_.starts_with("failed") || Clock::now() >= deadline) {
      Fail("the Windows board did not listen: " + boardText_);
    }
    ReadBoardOutput(milliseconds(100));
  }
  toDoor_ = fromDoor_ = ConnectToLoopback(port);
  if (toDoor_ < 0) Fail("the Windows board takes no call");
}

void DoorCaller::ReadBoardOutput(milliseconds timeout) {
  if (boardOutput_ < 0 || boardReport_) return;
  boardText_ += ReadArriving(boardOutput_, timeout, milliseconds::zero());
  std::size_t at = boardText_.find("\ndoor ");
  if (at == std::string::npos || boardText_.find('\n', at + 1) == std::string::npos) return;
  WindowsBoardReport report;
  char usable[16] = {}, mode[16] = {};
  if (std::sscanf(boardText_.c_str() + at + 1, "door %d peak %lld socket %15s mode %15s",
                  &report.status, &report.peakBytes, usable, mode) != 4) {
    Fail("the Windows board's report: " + boardText_);
  }
  report.socketUsable = std::string(usable) == "usable";
  report.mode = mode;
  boardReport_ = report;
}

// The caller calls as soon as the listener takes calls.
void DoorCaller::ConnectToListener(int port) {
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while ((toDoor_ = ConnectToLoopback(port)) < 0) {
    Reap();
    if (exitStatus_ || Clock::now() >= deadline) Fail("nothing listens on the port");
    poll(nullptr, 0, 20);
  }
  fromDoor_ = toDoor_;
}

DoorCaller::~DoorCaller() {
  if (connection_ == DoorConnection::kLoopbackListener && pid_ > 0) kill(-pid_, SIGKILL);
  if (!exitStatus_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (connection_ == DoorConnection::kWindowsBoard && !exitStatus_ && pid_ > 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exitStatus_ = 128 + SIGKILL;
  }
  for (int fd :
       {toDoor_, fromDoor_ == toDoor_ ? -1 : fromDoor_, boardEnd_, errors_, boardOutput_}) {
    if (fd >= 0) close(fd);
  }
}

void DoorCaller::Type(std::string_view typed) {
  std::string data = ThroughBoard() ? board_.FromCaller(typed) : std::string(typed);
  std::string_view bytes = data;
  while (!bytes.empty()) {
    ssize_t written = write(toDoor_, bytes.data(), bytes.size());
    if (written <= 0) Fail("the door takes no more input");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool DoorCaller::WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    if (done()) return true;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds::zero()) return false;
    Pump(std::min(left, milliseconds(20)));
  }
}

void DoorCaller::Flood(std::string_view chunk, std::size_t times) {
  // A door that ends mid-flood must fail the write, not end the test.
  signal(SIGPIPE, SIG_IGN);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    try {
      for (std::size_t i = 0; i < times; ++i) Type(chunk);
    } catch (const std::runtime_error&) {
      // The door has gone; its exit status tells the rest.
    }
    done = true;
  });
  while (!done) {
    Reap();
    Pump(milliseconds(20));
  }
  sender.join();
}

long DoorCaller::PeakKilobytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

bool DoorCaller::PtySettingsAsBefore() const {
  termios now{};
  return fromDoor_ >= 0 && tcgetattr(fromDoor_, &now) == 0 && SameSettings(now, ptySettings_);
}

void DoorCaller::HangUp() {
  if (fromDoor_ != toDoor_) close(fromDoor_);
  close(toDoor_);
  fromDoor_ = toDoor_ = -1;
}

void DoorCaller::Signal(int signalNumber) { kill(pid_, signalNumber); }

std::optional<int> DoorCaller::WaitExit(milliseconds timeout) {
  auto deadline = Clock::now() + Scaled(timeout);
  for (;;) {
    Reap();
    if (exitStatus_) {
      Pump(milliseconds::zero());
      return exitStatus_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    Pump(milliseconds(20));
  }
}

std::string DoorCaller::ScreenText() const {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += terminal_.RowText(row) + "\n";
  return text;
}

std::string DoorCaller::ErrorOutput() {
  errorText_ += ReadArriving(errors_, milliseconds::zero(), milliseconds::zero());
  return errorText_;
}

void DoorCaller::Pump(milliseconds timeout) {
  if (fromDoor_ < 0) {
    poll(nullptr, 0, static_cast<int>(timeout.count()));
    return;
  }
  Take(ReadArriving(fromDoor_, timeout, milliseconds::zero()));
}

// The caller's telnet client: commands are answered or dropped, CR NUL is
// CR, the rest goes to the screen.
void DoorCaller::Take(std::string_view arrived) {
  std::string doubled = ThroughBoard() ? BoardTelnet::ToCaller(arrived) : std::string(arrived);
  std::string_view bytes = doubled;
  std::string shown;
  auto data = [&](unsigned char byte) {
    received_ += static_cast<char>(byte);
    shown += AsTerminalShowsIt(byte);
  };
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kAfterCr:
        state_ = State::kData;
        if (byte == 0) break;
        [[fallthrough]];
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          data(byte);
          if (byte == '\r') state_ = State::kAfterCr;
        }
        break;
      case State::kCommand:
        state_ = State::kData;
        if (byte == kIac) {
          data(byte);
          break;
        }
        commands_ += {static_cast<char>(kIac), c};
        if (byte >= kWill) {
          verb_ = byte;
          state_ = State::kOption;
        } else if (byte == kSb) {
          state_ = State::kSub;
        }
        break;
      case State::kOption:
        commands_ += c;
        state_ = State::kData;
        Answer(verb_, byte);
        break;
      case State::kSub:
        commands_ += c;
        if (byte == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        commands_ += c;
        state_ = byte == kSe ? State::kData : State::kSub;
        break;
    }
  }
  terminal_.Feed(shown);
}

// A client that likes character mode and 8-bit data.
void DoorCaller::Answer(unsigned char verb, unsigned char option) {
  bool wanted = option == kBinary || option == kEcho || option == kSuppressGoAhead;
  unsigned char reply = 0;
  if (verb == kWill) reply = wanted ? kDo : kDont;
  if (verb == kDo) reply = option == kBinary ? kWill : kWont;
  if (reply == 0) return;
  char answer[3] = {static_cast<char>(kIac), static_cast<char>(reply), static_cast<char>(option)};
  if (toDoor_ >= 0 && write(toDoor_, answer, sizeof answer) < 0) {
    // The door has gone; its exit status tells the rest.
  }
}

void DoorCaller::Reap() {
  if (exitStatus_) return;
  // The door is the board's child, not this process's: its status is in
  // the board's report.
  if (connection_ == DoorConnection::kWindowsBoard) {
    ReadBoardOutput(milliseconds::zero());
    if (boardReport_) {
      waitpid(pid_, nullptr, 0);
      exitStatus_ = boardReport_->status;
    }
    return;
  }
  int status = 0;
  if (wait4(pid_, &status, WNOHANG, &usage_) != pid_) return;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support

#include "door_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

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
  std::ofstream file(run.workingDirectory + "/door32.sys", std::ios::binary);
  if (run.dropFileText) {
    file << *run.dropFileText;
    return;
  }
  bool socket = run.connection == DoorConnection::kSocket;
  file << (socket ? "2" : "0") << "\r\n"
       << (socket ? handle : -1) << "\r\n"
       << "115200\r\nTest Board\r\n17\r\nAnn Caller\r\nann\r\n20\r\n"
       << run.minutesLeft << "\r\n"
       << run.emulation << "\r\n1\r\n";
}

// What a code page 437 ANSI terminal shows for a byte: C0 controls and DEL
// act, everything else is a glyph.
std::string AsTerminalShowsIt(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return std::string(1, static_cast<char>(byte));
  return std::string(console::Cp437Utf8(byte));
}

}  // namespace

DoorCaller::DoorCaller(const DoorRun& run) : terminal_(25, 80) {
  int doorEnd = -1, callerEnd = -1, input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) Fail("pipe");
  if (run.connection == DoorConnection::kSocket) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) Fail("socketpair");
    doorEnd = ends[0];
    callerEnd = ends[1];
  } else if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    Fail("pipe");
  }
  WriteDropFile(run, kDoorHandle);
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (chdir(run.workingDirectory.c_str()) != 0) _exit(126);
    dup2(run.connection == DoorConnection::kSocket ? nothing : input[0], STDIN_FILENO);
    dup2(run.connection == DoorConnection::kSocket ? nothing : output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (doorEnd >= 0) dup2(doorEnd, kDoorHandle);
    execl(run.program.c_str(), run.program.c_str(), "--door", run.dropFileName.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errors[1]);
  errors_ = errors[0];
  if (run.connection == DoorConnection::kSocket) {
    toDoor_ = fromDoor_ = callerEnd;
    boardEnd_ = doorEnd;
  } else {
    close(input[0]);
    close(output[1]);
    toDoor_ = input[1];
    fromDoor_ = output[0];
  }
}

DoorCaller::~DoorCaller() {
  if (!exitStatus_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {toDoor_, fromDoor_ == toDoor_ ? -1 : fromDoor_, boardEnd_, errors_}) {
    if (fd >= 0) close(fd);
  }
}

void DoorCaller::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(toDoor_, bytes.data(), bytes.size());
    if (written <= 0) Fail("the door takes no more input");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool DoorCaller::WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds::zero()) return false;
    Pump(std::min(left, milliseconds(20)));
  }
}

void DoorCaller::HangUp() {
  if (fromDoor_ != toDoor_) close(fromDoor_);
  close(toDoor_);
  fromDoor_ = toDoor_ = -1;
}

void DoorCaller::Signal(int signalNumber) { kill(pid_, signalNumber); }

std::optional<int> DoorCaller::WaitExit(milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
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
void DoorCaller::Take(std::string_view bytes) {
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
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support

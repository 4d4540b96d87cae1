#include "door_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <optional>

#include "door_device.h"
#include "drop_file.h"

namespace console {
namespace {

constexpr int kCannotServeStatus = 2;
constexpr std::string_view kNeedsAnsiLine = "Sorry, this door needs an ANSI terminal.";
// More than any board gives; keeps the arithmetic on the limit in range.
constexpr long long kMostMinutes = 100LL * 366 * 24 * 60;

struct LinkOpening {
  std::optional<DoorLink> link;
  std::string fault;  // empty when link holds the connection
};

// What is wrong with `fd` as the caller's connection, or "".
std::string SocketFault(int fd) {
  std::string descriptor = "descriptor " + std::to_string(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) return descriptor + " is not open";
  if (!S_ISSOCK(status.st_mode)) return descriptor + " is not a socket";
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return descriptor + " is not a stream socket";
  }
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    return descriptor + " is a socket with no caller connected";
  }
  return "";
}

TelnetUse TelnetOn(bool socket, DoorTelnet telnet) {
  switch (telnet) {
    case DoorTelnet::kOn:
      return TelnetUse::kFull;
    case DoorTelnet::kOff:
      return TelnetUse::kOff;
    case DoorTelnet::kAuto:
      break;
  }
  return socket ? TelnetUse::kQuiet : TelnetUse::kOff;
}

LinkOpening LinkFor(const std::string& name, const DropFile& dropFile, DoorTelnet telnet) {
  if (dropFile.commType == CommType::kTelnet && dropFile.handle >= 0) {
    std::string fault = SocketFault(dropFile.handle);
    if (!fault.empty()) return {std::nullopt, name + ": line 2 (comm handle): " + fault};
    return {DoorLink{dropFile.handle, dropFile.handle, TelnetOn(true, telnet)}, ""};
  }
  if (fcntl(STDIN_FILENO, F_GETFL) < 0) return {std::nullopt, "standard input is closed"};
  if (fcntl(STDOUT_FILENO, F_GETFL) < 0) return {std::nullopt, "standard output is closed"};
  return {DoorLink{STDIN_FILENO, STDOUT_FILENO, TelnetOn(false, telnet)}, ""};
}

// One line to a caller the program cannot serve; whatever the connection
// does not take within a second is dropped.
void SayBriefly(const DoorLink& link, std::string_view line) {
  std::string out = std::string(line) + "\r\n";
  pollfd writable{link.outputFd, POLLOUT, 0};
  if (poll(&writable, 1, 1000) != 1 || (writable.revents & POLLOUT) == 0) return;
  // A caller who has gone must not end the program by SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  if (write(link.outputFd, out.data(), out.size()) < 0) {
    // Nothing more to do for a caller who cannot be reached.
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

// The status a break ends each program with, so that a time limit ends it
// the same way: litview's break status, appgen's normal end.
int BreakStatus(BreakBehaviour breakBehaviour) {
  return breakBehaviour == BreakBehaviour::kCaretAtNextOperation ? Console::kBreakExitStatus : 0;
}

DoorLimits LimitsFor(const DropFile& dropFile, std::chrono::minutes idleLimit) {
  DoorLimits limits;
  limits.time = std::chrono::minutes(std::min(dropFile.minutesLeft, kMostMinutes));
  limits.idle = idleLimit;
  return limits;
}

RunEnding Refusal(const std::string& fault) { return {kCannotServeStatus, 0, fault}; }

// The final picture is shown on every path the body can take.
RunEnding RunOnLink(const DoorLink& link, const DoorLimits& limits, BreakBehaviour breakBehaviour,
                    const std::function<void(Console&)>& body) {
  RunEnding outcome;
  try {
    DoorDevice device(link, limits, BreakStatus(breakBehaviour));
    Console console(device, breakBehaviour);
    try {
      body(console);
    } catch (const ProgramEnd& end) {
      outcome.status = end.ExitStatus();
    }
    console.Finish();
    device.Close();
    outcome.endSignal = device.EndSignal();
  } catch (const std::exception& error) {
    outcome.status = 1;
    outcome.failure = error.what();
  }
  return outcome;
}

}  // namespace

RunEnding RunDoor(const std::string& dropFilePath, DoorTelnet telnet,
                  std::chrono::minutes idleLimit, BreakBehaviour breakBehaviour,
                  const std::function<void(Console&)>& body) {
  DropFileRead read = ReadDropFile(dropFilePath);
  if (!read.dropFile) return Refusal(read.error);
  const DropFile& dropFile = *read.dropFile;
  // A serial line has no connection this program could talk on.
  std::string unsupported = UnsupportedIn(dropFilePath, dropFile);
  if (dropFile.commType == CommType::kSerial) return Refusal(unsupported);
  LinkOpening opening = LinkFor(dropFilePath, dropFile, telnet);
  if (!opening.link) return Refusal(opening.fault);
  if (!unsupported.empty()) {
    SayBriefly(*opening.link, kNeedsAnsiLine);
    return Refusal(unsupported);
  }
  return RunOnLink(*opening.link, LimitsFor(dropFile, idleLimit), breakBehaviour, body);
}

}  // namespace console

/*
 * Starts a door on Windows from a drop file, choosing the local console or the caller's socket by
 * the file's comm type. The checks run in order, and the first to fail returns a Refusal before
 * the body is started. Both paths get the time limit that LimitsFor works out, but only the socket
 * path is given the idle limit.
 */
#include "windows_door_run.h"

#include <memory>
#include <utility>

#include "door_session.h"
#include "drop_file.h"
#include "windows_run.h"
#include "winsock_link.h"

namespace console {
namespace {

constexpr std::string_view kHandleLine = ": line 2 (comm handle): ";

std::string FormatName(DropFormat format) {
  return format == DropFormat::kDoorSys ? "a DOOR.SYS drop file" : "a DORINFOn.DEF drop file";
}

// What keeps a Windows door from the caller the file describes, or "".
std::string RefusedOnWindows(const std::string& name, const DropFile& dropFile) {
  if (dropFile.format != DropFormat::kDoor32) {
    return name + ": is " + FormatName(dropFile.format) + "; a Windows door needs DOOR32.SYS";
  }
  if (dropFile.commType == CommType::kSerial) {
    return name +
           ": line 1 (comm type): 1 (serial) is not supported; a Windows door runs on a "
           "telnet socket (2) or the local console (0)";
  }
  // Caught before RunOnSocket casts the handle to an unsigned type, where -1 would become the
  // largest value.
  if (dropFile.commType == CommType::kTelnet && dropFile.handle < 0) {
    return name + std::string(kHandleLine) + std::to_string(dropFile.handle) + " names no socket";
  }
  return "";
}

RunEnding RunOnSocket(const std::string& name, const DropFile& dropFile, DoorTelnet telnet,
                      const DoorLimits& limits, BreakBehaviour breakBehaviour,
                      const std::function<void(Console&)>& body) {
  std::string fault;
  std::unique_ptr<WinsockLink> link =
      WinsockLink::Open(static_cast<std::uintptr_t>(dropFile.handle), limits.time, fault);
  if (!link) return Refusal(name + std::string(kHandleLine) + fault);
  // Checked only once the link is open, because the caller is told over it. The send is an ending
  // one, so it does not wait for a caller who has stopped reading.
  std::string unsupported = UnsupportedIn(name, dropFile);
  if (!unsupported.empty()) {
    link->Send(std::string(kNeedsAnsiLine) + "\r\n", true);
    return Refusal(unsupported);
  }
  // Calling this moves the link into the session, so it can serve one call only.
  auto open = [&] {
    return std::make_unique<DoorSession>(std::move(link), TelnetOn(true, telnet), limits,
                                         BreakStatus(breakBehaviour));
  };
  return RunOnSession(open, breakBehaviour, body);
}

}  // namespace

RunEnding RunWindowsDoor(const std::string& dropFilePath, DoorTelnet telnet,
                         std::chrono::minutes idleLimit, BreakBehaviour breakBehaviour,
                         const std::function<void(Console&)>& body) {
  DropFileRead read = ReadDropFile(dropFilePath);
  if (!read.dropFile) return Refusal(read.error);
  const DropFile& dropFile = *read.dropFile;
  std::string refused = RefusedOnWindows(dropFilePath, dropFile);
  if (!refused.empty()) return Refusal(refused);
  DoorLimits limits = LimitsFor(dropFile, idleLimit);
  // The sysop's own login: the console is the one the door started on,
  // whatever terminal the file names.
  if (dropFile.commType == CommType::kLocal) {
    ConsoleTimeLimit timeLimit{limits.time, BreakStatus(breakBehaviour), std::string(kTimeUpLine)};
    return RunWindowsConsole(breakBehaviour, body, timeLimit);
  }
  return RunOnSocket(dropFilePath, dropFile, telnet, limits, breakBehaviour, body);
}

}  // namespace console

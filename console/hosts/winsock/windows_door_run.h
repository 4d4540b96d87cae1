#pragma once
// Runs a program body as a door on Windows, for the caller the board's
// DOOR32.SYS describes: comm type 2 is the caller's socket, handed down by
// its handle; comm type 0 is the sysop at the local console.
#include <chrono>
#include <functional>
#include <string>

#include "console.h"
#include "door_start.h"
#include "run_ending.h"

namespace console {

// As RunDoor on POSIX, on the inherited socket of line 2 (an open,
// connected stream socket, else a refusal that names the line), or on the
// Windows console for comm type 0 (RunWindowsConsole, with the file's
// time limit and no idle limit: the sysop is at the machine). DOOR.SYS
// and DORINFOn.DEF name serial ports, which a Win32 door cannot use: they
// are refused, as a serial comm type is.
RunEnding RunWindowsDoor(const std::string& dropFilePath, DoorTelnet telnet,
                         std::chrono::minutes idleLimit, BreakBehaviour breakBehaviour,
                         const std::function<void(Console&)>& body);

}  // namespace console

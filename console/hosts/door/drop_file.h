#pragma once
// The drop file a board writes for a door it starts, in any of the three
// common formats, each a list of text lines (CR LF or LF):
//   DOOR32.SYS    11 lines: the connection (standard I/O or a socket handed
//                 down by its descriptor), the caller, minutes left and
//                 emulation
//   DOOR.SYS      31 or 52 lines: a serial port, the caller, minutes left
//                 (line 19) and graphics mode (line 20)
//   DORINFOn.DEF  13 lines: the board, a serial port, the caller, graphics
//                 (line 10) and minutes left (line 12)
// The format is told by the file's name (either case), else by its
// content. DOOR.SYS and DORINFOn.DEF predate sockets: a board on Unix runs
// a door that reads them on standard I/O, whatever port they name (the
// port is there for doors on DOS; COM0 is the sysop's own console).
// The file is outside input: every line used is checked, numbers are read
// with their ranges, and a fault is a message naming the file and the
// line, never a guess.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace console {

enum class DropFormat { kDoor32, kDoorSys, kDorInfo };
enum class CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

struct DropFile {
  DropFormat format = DropFormat::kDoor32;
  CommType commType = CommType::kLocal;
  int handle = -1;  // the inherited socket; -1 for none (standard I/O)
  long long minutesLeft = 0;
  bool ansi = true;  // the caller's terminal takes ANSI
  // Why the caller's graphics will not do, naming the line: "" when ansi.
  std::string graphicsFault;
};

// A drop file, or the message saying what is wrong with it.
struct DropFileRead {
  std::optional<DropFile> dropFile;
  std::string error;  // empty when dropFile holds the file
};

// The most a drop file may hold; anything much larger is not one.
inline constexpr std::size_t kLargestDropFile = 64 * 1024;

inline DropFileRead DropFileFailure(std::string error) { return {std::nullopt, std::move(error)}; }

// Reads `text`; `name` is the file's name, for messages and to tell the
// format by.
DropFileRead ParseDropFile(std::string_view name, std::string_view text);

// Reads and parses the file at `path` (drop_file_posix.cpp,
// drop_file_windows.cpp). Boards on Unix write the name in lower case and
// older ones in upper case: when `path` does not exist, the other case of
// its last component is tried (Windows' names know no case). Only a
// regular file of a sensible size is read, so a FIFO or a device cannot
// hold the program up.
DropFileRead ReadDropFile(const std::string& path);

// What keeps both programs from serving the caller the file describes (a
// serial line, a terminal without ANSI), or "" when nothing does.
std::string UnsupportedIn(std::string_view name, const DropFile& dropFile);

}  // namespace console

#pragma once
// DOOR32.SYS, the drop file a board writes for a door it starts: eleven
// text lines (CR LF or LF) naming how the caller is connected and who the
// caller is. The file is outside input: every line is checked, numbers are
// read with their ranges, and a fault is a message naming the file and the
// line, never a guess.
#include <optional>
#include <string>
#include <string_view>

namespace console {

enum class CommType { kLocal = 0, kSerial = 1, kTelnet = 2 };

struct DropFile {
  CommType commType = CommType::kLocal;
  int handle = -1;  // the inherited socket; -1 for none (standard I/O)
  long long baud = 0;
  std::string boardName;
  long long userRecord = 0;
  std::string realName;
  std::string alias;
  long long securityLevel = 0;
  long long minutesLeft = 0;
  int emulation = 0;  // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics
  long long node = 0;
};

// A drop file, or the message saying what is wrong with it.
struct DropFileRead {
  std::optional<DropFile> dropFile;
  std::string error;  // empty when dropFile holds the file
};

// Reads the eleven lines of `text`; `name` is the file's name for messages.
DropFileRead ParseDropFile(std::string_view name, std::string_view text);

// Reads and parses the file at `path`. Boards on Unix write the name in
// lower case and older ones in upper case: when `path` does not exist, the
// other case of its last component is tried. Only a regular file of a
// sensible size is read, so a FIFO or a device cannot hold the program up.
DropFileRead ReadDropFile(const std::string& path);

// What keeps both programs from serving the caller the file describes (a
// serial line, a terminal without ANSI), or "" when nothing does.
std::string UnsupportedIn(std::string_view name, const DropFile& dropFile);

}  // namespace console

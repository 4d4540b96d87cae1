#include "drop_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

namespace console {
namespace {

constexpr std::size_t kLineCount = 11;
// Eleven short lines; anything much larger is not a drop file.
constexpr off_t kLargestFile = 64 * 1024;

// What each line holds, for messages.
constexpr std::array<const char*, kLineCount> kLineNames = {
    "comm type",  "comm handle",    "baud rate",    "board name", "user record", "real name",
    "user alias", "security level", "minutes left", "emulation",  "node number"};

enum Line : std::size_t {
  kCommTypeLine,
  kHandleLine,
  kBaudLine,
  kBoardNameLine,
  kUserRecordLine,
  kRealNameLine,
  kAliasLine,
  kSecurityLine,
  kMinutesLine,
  kEmulationLine,
  kNodeLine,
};

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < kLineCount) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Shown in messages; the line is outside input, so only printable ASCII
// of it is echoed and a long one is cut.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShownLength = 40;
  std::string shown = "'";
  for (char c : text.substr(0, kShownLength)) {
    shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  if (text.size() > kShownLength) shown += "...";
  return shown + "'";
}

class LineReader {
 public:
  LineReader(std::string_view name, const std::vector<std::string_view>& lines)
      : name_(name), lines_(lines) {}

  // Reads line `line` as a whole number from `least` to `most`.
  bool Number(Line line, long long least, long long most, long long& value) {
    std::string_view text = Trimmed(lines_[line]);
    const char* end = text.data() + text.size();
    auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end) {
      return Fail(line, Quoted(lines_[line]) + " is not a number");
    }
    if (value < least || value > most) {
      return Fail(line, std::to_string(value) + " is out of range (" + std::to_string(least) +
                            " to " + std::to_string(most) + ")");
    }
    return true;
  }

  std::string Text(Line line) const { return std::string(lines_[line]); }
  const std::string& error() const { return error_; }

 private:
  bool Fail(Line line, const std::string& fault) {
    error_ = std::string(name_) + ": line " + std::to_string(line + 1) + " (" + kLineNames[line] +
             "): " + fault;
    return false;
  }

  std::string_view name_;
  const std::vector<std::string_view>& lines_;
  std::string error_;
};

DropFileRead Failure(std::string error) { return {std::nullopt, std::move(error)}; }

std::string WithLastComponent(const std::string& path, int (*convert)(int)) {
  std::size_t start = path.rfind('/') + 1;  // npos + 1 is 0
  std::string changed = path;
  for (std::size_t i = start; i < changed.size(); ++i) {
    changed[i] = static_cast<char>(convert(static_cast<unsigned char>(changed[i])));
  }
  return changed;
}

// The descriptor of the first name that exists, or -1 with errno from the
// name as given.
int OpenEitherCase(const std::string& path) {
  // Non-blocking: a FIFO planted at the name must not hold the open up.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  for (int (*convert)(int) : {::tolower, ::toupper}) {
    std::string other = WithLastComponent(path, convert);
    if (other == path) continue;
    int otherFd = open(other.c_str(), kFlags);
    if (otherFd >= 0 || errno != ENOENT) return otherFd;
  }
  errno = ENOENT;
  return -1;
}

// The whole file, or a message.
DropFileRead ReadText(const std::string& path, int fd, std::string& text) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return Failure(path + ": cannot be read: " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Failure(path + ": is not a regular file");
  if (status.st_size > kLargestFile) return Failure(path + ": is too large for a drop file");
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(path + ": cannot be read: " + std::strerror(errno));
    if (got == 0) return {};
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > static_cast<std::size_t>(kLargestFile)) {
      return Failure(path + ": is too large for a drop file");
    }
  }
}

}  // namespace

DropFileRead ParseDropFile(std::string_view name, std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  if (lines.size() < kLineCount) {
    return Failure(std::string(name) + ": has " + std::to_string(lines.size()) +
                   " lines; a DOOR32.SYS drop file has " + std::to_string(kLineCount));
  }
  LineReader reader(name, lines);
  DropFile file;
  long long commType = 0, handle = 0, emulation = 0;
  bool read = reader.Number(kCommTypeLine, 0, 2, commType) &&
              reader.Number(kHandleLine, -1, INT_MAX, handle) &&
              reader.Number(kBaudLine, 0, LLONG_MAX, file.baud) &&
              reader.Number(kUserRecordLine, LLONG_MIN, LLONG_MAX, file.userRecord) &&
              reader.Number(kSecurityLine, LLONG_MIN, LLONG_MAX, file.securityLevel) &&
              reader.Number(kMinutesLine, 0, LLONG_MAX, file.minutesLeft) &&
              reader.Number(kEmulationLine, 0, INT_MAX, emulation) &&
              reader.Number(kNodeLine, 0, LLONG_MAX, file.node);
  if (!read) return Failure(reader.error());
  file.commType = static_cast<CommType>(commType);
  file.handle = static_cast<int>(handle);
  file.emulation = static_cast<int>(emulation);
  file.boardName = reader.Text(kBoardNameLine);
  file.realName = reader.Text(kRealNameLine);
  file.alias = reader.Text(kAliasLine);
  return {file, ""};
}

DropFileRead ReadDropFile(const std::string& path) {
  int fd = OpenEitherCase(path);
  if (fd < 0) return Failure(path + ": cannot be read: " + std::strerror(errno));
  std::string text;
  DropFileRead failure = ReadText(path, fd, text);
  close(fd);
  if (!failure.error.empty()) return failure;
  return ParseDropFile(path, text);
}

std::string UnsupportedIn(std::string_view name, const DropFile& dropFile) {
  if (dropFile.commType == CommType::kSerial) {
    return std::string(name) +
           ": comm type 1 (serial) is not supported; a door runs on a telnet socket (2) or on "
           "standard input and output (0)";
  }
  constexpr int kAnsi = 1;
  if (dropFile.emulation != kAnsi) {
    return std::string(name) + ": emulation " + std::to_string(dropFile.emulation) +
           " is not ANSI (1); this door needs an ANSI terminal";
  }
  return "";
}

}  // namespace console

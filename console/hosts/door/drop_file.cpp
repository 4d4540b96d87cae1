#include "drop_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <vector>

namespace console {
namespace {

// The longest format has 52 lines; anything much larger is not a drop file.
constexpr std::size_t kMostLines = 52;

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < kMostLines) {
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

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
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

// One line of a drop file: its number (from 1) and what it holds.
struct Line {
  std::size_t number;
  const char* name;
};

class LineReader {
 public:
  LineReader(std::string_view name, const std::vector<std::string_view>& lines)
      : name_(name), lines_(lines) {}

  // Reads `line` as a whole number from `least` to `most`.
  bool Number(Line line, long long least, long long most, long long& value) {
    std::string_view text = Trimmed(Raw(line));
    const char* end = text.data() + text.size();
    auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end) {
      return Fail(line, Quoted(Raw(line)) + " is not a number");
    }
    if (value < least || value > most) {
      return Fail(line, std::to_string(value) + " is out of range (" + std::to_string(least) +
                            " to " + std::to_string(most) + ")");
    }
    return true;
  }

  std::string_view Raw(Line line) const { return lines_[line.number - 1]; }
  bool Fail(Line line, const std::string& fault) {
    error_ = std::string(name_) + ": " + Where(line) + fault;
    return false;
  }
  static std::string Where(Line line) {
    return "line " + std::to_string(line.number) + " (" + line.name + "): ";
  }
  const std::string& error() const { return error_; }

 private:
  std::string_view name_;
  const std::vector<std::string_view>& lines_;
  std::string error_;
};

// DOOR32.SYS: every number is checked, as the format's lines are few and
// all of them meant.
constexpr Line kDoor32CommType{1, "comm type"};

bool ReadDoor32(LineReader& reader, DropFile& file) {
  constexpr Line kHandle{2, "comm handle"}, kBaud{3, "baud rate"}, kUserRecord{5, "user record"},
      kSecurity{8, "security level"}, kMinutes{9, "minutes left"}, kEmulation{10, "emulation"},
      kNode{11, "node number"};
  long long commType = 0, handle = 0, emulation = 0, unused = 0;
  bool read = reader.Number(kDoor32CommType, 0, 2, commType) &&
              reader.Number(kHandle, -1, INT_MAX, handle) &&
              reader.Number(kBaud, 0, LLONG_MAX, unused) &&
              reader.Number(kUserRecord, LLONG_MIN, LLONG_MAX, unused) &&
              reader.Number(kSecurity, LLONG_MIN, LLONG_MAX, unused) &&
              reader.Number(kMinutes, 0, LLONG_MAX, file.minutesLeft) &&
              reader.Number(kEmulation, 0, INT_MAX, emulation) &&
              reader.Number(kNode, 0, LLONG_MAX, unused);
  if (!read) return false;
  file.commType = static_cast<CommType>(commType);
  file.handle = static_cast<int>(handle);
  constexpr long long kAnsi = 1;
  file.ansi = emulation == kAnsi;
  if (!file.ansi)
    file.graphicsFault =
        LineReader::Where(kEmulation) + std::to_string(emulation) + " is not ANSI (1)";
  return true;
}

// DOOR.SYS: GR is ANSI graphics; NG (none) and 7E (7 bits, even parity)
// are plain text.
bool ReadDoorSys(LineReader& reader, DropFile& file) {
  constexpr Line kMinutes{19, "minutes left"}, kGraphics{20, "graphics mode"};
  if (!reader.Number(kMinutes, 0, LLONG_MAX, file.minutesLeft)) return false;
  std::string mode = Lowered(Trimmed(reader.Raw(kGraphics)));
  if (mode != "gr" && mode != "ng" && mode != "7e") {
    return reader.Fail(kGraphics,
                       Quoted(reader.Raw(kGraphics)) + " is not a graphics mode (GR, NG or 7E)");
  }
  file.ansi = mode == "gr";
  if (!file.ansi)
    file.graphicsFault =
        LineReader::Where(kGraphics) + Quoted(reader.Raw(kGraphics)) + " is not ANSI (GR)";
  return true;
}

// DORINFOn.DEF: boards write ANSI as 1, some as 2; 0 is plain text.
bool ReadDorInfo(LineReader& reader, DropFile& file) {
  constexpr Line kGraphics{10, "graphics"}, kMinutes{12, "minutes left"};
  long long graphics = 0;
  if (!reader.Number(kGraphics, 0, INT_MAX, graphics) ||
      !reader.Number(kMinutes, 0, LLONG_MAX, file.minutesLeft)) {
    return false;
  }
  file.ansi = graphics == 1 || graphics == 2;
  if (!file.ansi)
    file.graphicsFault =
        LineReader::Where(kGraphics) + std::to_string(graphics) + " is not ANSI (1 or 2)";
  return true;
}

struct FormatRules {
  const char* title;
  std::size_t fewestLines;
  const char* lineCount;  // as a message says it
  bool (*read)(LineReader&, DropFile&);
};

// DORINFOn.DEF's thirteenth line is not used and some boards leave it out.
const FormatRules& RulesOf(DropFormat format) {
  static const FormatRules kDoor32{"DOOR32.SYS", 11, "11", ReadDoor32};
  static const FormatRules kDoorSys{"DOOR.SYS", 31, "31 or 52", ReadDoorSys};
  static const FormatRules kDorInfo{"DORINFOn.DEF", 12, "13", ReadDorInfo};
  switch (format) {
    case DropFormat::kDoorSys:
      return kDoorSys;
    case DropFormat::kDorInfo:
      return kDorInfo;
    case DropFormat::kDoor32:
      break;
  }
  return kDoor32;
}

// "COM1", "COM0:": a serial port as DOOR.SYS and DORINFOn.DEF write it.
bool IsPort(std::string_view line) {
  std::string port = Lowered(Trimmed(line));
  if (!port.empty() && port.back() == ':') port.pop_back();
  return port.size() > 3 && port.starts_with("com") &&
         std::all_of(port.begin() + 3, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<DropFormat> FormatByName(std::string_view path) {
  std::string name = Lowered(path.substr(path.rfind('/') + 1));  // npos + 1 is 0
  if (name == "door32.sys") return DropFormat::kDoor32;
  if (name == "door.sys") return DropFormat::kDoorSys;
  // The node's number (or letter) between the two parts.
  constexpr std::string_view kStart = "dorinfo", kEnd = ".def";
  bool dorInfo = name.size() > kStart.size() + kEnd.size() && name.starts_with(kStart) &&
                 name.ends_with(kEnd) && name.size() <= kStart.size() + kEnd.size() + 3;
  if (dorInfo) return DropFormat::kDorInfo;
  return std::nullopt;
}

// A name that says nothing: DOOR.SYS starts with the port, DORINFOn.DEF has
// it on line 4, and DOOR32.SYS is what remains (its own checks then say
// what is wrong).
DropFormat FormatOf(std::string_view name, const std::vector<std::string_view>& lines) {
  if (std::optional<DropFormat> byName = FormatByName(name)) return *byName;
  if (!lines.empty() && IsPort(lines[0])) return DropFormat::kDoorSys;
  if (lines.size() >= 4 && IsPort(lines[3])) return DropFormat::kDorInfo;
  return DropFormat::kDoor32;
}

}  // namespace

DropFileRead ParseDropFile(std::string_view name, std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  DropFormat format = FormatOf(name, lines);
  const FormatRules& rules = RulesOf(format);
  if (lines.size() < rules.fewestLines) {
    return DropFileFailure(std::string(name) + ": has " + std::to_string(lines.size()) +
                           " lines; a " + rules.title + " drop file has " + rules.lineCount);
  }
  LineReader reader(name, lines);
  DropFile file;
  file.format = format;
  if (!rules.read(reader, file)) return DropFileFailure(reader.error());
  return {file, ""};
}

std::string UnsupportedIn(std::string_view name, const DropFile& dropFile) {
  if (dropFile.commType == CommType::kSerial) {
    return std::string(name) + ": " + LineReader::Where(kDoor32CommType) +
           "1 (serial) is not supported; a door runs on a telnet socket (2) or on standard input "
           "and output (0)";
  }
  if (!dropFile.ansi) {
    return std::string(name) + ": " + dropFile.graphicsFault + "; this door needs an ANSI terminal";
  }
  return "";
}

}  // namespace console

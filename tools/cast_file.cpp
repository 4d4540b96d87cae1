#include "cast_file.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "cp437.h"

namespace tools {
namespace {

// ---------------------------------------------------------------- writing

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Seconds(std::int64_t milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                static_cast<long long>(milliseconds % 1000));
  return text;
}

// ---------------------------------------------------------------- reading

// Just enough JSON for a recording: objects, arrays, strings, numbers.
struct Json {
  enum class Type { kNumber, kString, kArray, kObject, kOther } type = Type::kOther;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // The one value the text holds, or nullopt.
  std::optional<Json> Whole() {
    std::optional<Json> value = Value();
    SkipBlanks();
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  std::optional<Json> Value() {
    SkipBlanks();
    if (at_ >= text_.size()) return std::nullopt;
    char c = text_[at_];
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      return Json{Json::Type::kString, 0, *text, {}, {}};
    }
    return Number();
  }

  std::optional<Json> Object() {
    Json object{Json::Type::kObject, 0, {}, {}, {}};
    ++at_;
    if (Take('}')) return object;
    do {
      SkipBlanks();
      std::optional<std::string> name = String();
      if (!name || !Take(':')) return std::nullopt;
      std::optional<Json> value = Value();
      if (!value) return std::nullopt;
      object.members[*name] = *value;
    } while (Take(','));
    if (!Take('}')) return std::nullopt;
    return object;
  }

  std::optional<Json> Array() {
    Json array{Json::Type::kArray, 0, {}, {}, {}};
    ++at_;
    if (Take(']')) return array;
    do {
      std::optional<Json> value = Value();
      if (!value) return std::nullopt;
      array.items.push_back(*value);
    } while (Take(','));
    if (!Take(']')) return std::nullopt;
    return array;
  }

  std::optional<std::string> String() {
    if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
    std::string out;
    for (++at_; at_ < text_.size(); ++at_) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (++at_ >= text_.size() || !Escape(out)) return std::nullopt;
    }
    return std::nullopt;
  }

  bool Escape(std::string& out) {
    static constexpr std::string_view kSimple = "\"\"\\\\//b\bf\fn\nr\rt\t";
    char c = text_[at_];
    for (std::size_t index = 0; index < kSimple.size(); index += 2) {
      if (kSimple[index] == c) {
        out += kSimple[index + 1];
        return true;
      }
    }
    if (c != 'u' || at_ + 4 >= text_.size()) return false;
    unsigned codePoint = 0;
    for (int digit = 1; digit <= 4; ++digit) {
      char hex = text_[at_ + digit];
      unsigned value = hex >= '0' && hex <= '9'   ? unsigned(hex - '0')
                       : hex >= 'a' && hex <= 'f' ? unsigned(hex - 'a' + 10)
                       : hex >= 'A' && hex <= 'F' ? unsigned(hex - 'A' + 10)
                                                  : 16u;
      if (value == 16) return false;
      codePoint = codePoint * 16 + value;
    }
    at_ += 4;
    // Recordings escape only control characters; surrogates are not needed.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    console::AppendUtf8(out, codePoint);
    return true;
  }

  std::optional<Json> Number() {
    std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
      ++at_;
    if (start == at_) return std::nullopt;
    std::istringstream digits(std::string(text_.substr(start, at_ - start)));
    double number = 0;
    if (!(digits >> number) || !digits.eof()) return std::nullopt;
    return Json{Json::Type::kNumber, number, {}, {}, {}};
  }

  bool Take(char expected) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != expected) return false;
    ++at_;
    return true;
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<double> NumberMember(const Json& object, const std::string& name) {
  auto found = object.members.find(name);
  if (found == object.members.end() || found->second.type != Json::Type::kNumber)
    return std::nullopt;
  return found->second.number;
}

std::optional<Cast> HeaderOf(std::string_view line) {
  std::optional<Json> header = JsonReader(line).Whole();
  if (!header || header->type != Json::Type::kObject) return std::nullopt;
  std::optional<double> version = NumberMember(*header, "version");
  std::optional<double> width = NumberMember(*header, "width");
  std::optional<double> height = NumberMember(*header, "height");
  std::optional<double> timestamp = NumberMember(*header, "timestamp");
  if (version != 2 || !width || !height || !timestamp) return std::nullopt;
  Cast cast;
  cast.width = static_cast<int>(*width);
  cast.height = static_cast<int>(*height);
  cast.timestamp = static_cast<std::int64_t>(*timestamp);
  auto title = header->members.find("title");
  if (title != header->members.end()) cast.title = title->second.text;
  return cast;
}

std::optional<CastEvent> EventOf(std::string_view line) {
  std::optional<Json> event = JsonReader(line).Whole();
  if (!event || event->type != Json::Type::kArray || event->items.size() != 3) return std::nullopt;
  const Json& time = event->items[0];
  const Json& kind = event->items[1];
  const Json& data = event->items[2];
  if (time.type != Json::Type::kNumber || time.number < 0 || kind.text != "o" ||
      data.type != Json::Type::kString)
    return std::nullopt;
  return CastEvent{std::llround(time.number * 1000), data.text};
}

}  // namespace

std::string CastText(const Cast& cast) {
  std::string out = "{\"version\": 2, \"width\": " + std::to_string(cast.width) +
                    ", \"height\": " + std::to_string(cast.height) +
                    ", \"timestamp\": " + std::to_string(cast.timestamp) +
                    ", \"title\": " + JsonString(cast.title) +
                    ", \"env\": {\"TERM\": \"xterm-256color\", \"COLORTERM\": \"truecolor\"}}\n";
  for (const CastEvent& event : cast.events)
    out += "[" + Seconds(event.milliseconds) + ", \"o\", " + JsonString(event.output) + "]\n";
  return out;
}

std::optional<Cast> ReadCast(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line)) return std::nullopt;
  std::optional<Cast> cast = HeaderOf(line);
  if (!cast) return std::nullopt;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::optional<CastEvent> event = EventOf(line);
    if (!event) return std::nullopt;
    if (!cast->events.empty() && event->milliseconds < cast->events.back().milliseconds)
      return std::nullopt;
    cast->events.push_back(*event);
  }
  return cast;
}

}  // namespace tools

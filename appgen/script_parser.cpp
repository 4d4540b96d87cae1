#include "script_parser.h"

#include <charconv>
#include <optional>
#include <utility>

#include "cp437.h"

namespace appgen {
namespace {

constexpr int kLastTextRow = 22;
constexpr int kColumns = 80;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Splits off the next blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// A number within [low, high].
std::optional<int> Number(std::string_view word, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// One part of a colour, a number within [0, high] or "-" for unchanged;
// false when the word is neither.
bool ColourPart(std::string_view word, int high, std::optional<int>& part) {
  if (word == "-") {
    part.reset();
    return true;
  }
  part = Number(word, 0, high);
  return part.has_value();
}

class LineParser {
 public:
  explicit LineParser(std::vector<ParsedOp>& ops) : ops_(ops) {}

  // Returns an error message, or empty when the line is good.
  std::string Parse(std::string_view line) {
    std::string_view rest = line;
    std::string_view command = NextWord(rest);
    if (command == "clear") return Simple(ClearOp{}, rest);
    if (command == "reset") return Simple(ResetTextModeOp{}, rest);
    if (command == "wait") return Simple(WaitKeyOp{}, rest);
    if (command == "colour") return Colour(rest);
    if (command == "move") return Move(rest);
    if (command == "write") return Write(rest);
    if (command == "cursor") return Cursor(rest);
    return "unknown operation \"" + std::string(command) + "\"";
  }

 private:
  // Each operation is built in its place in the list: a whole ParsedOp
  // moved in makes newer g++ (and mingw-w64's 12 at -O2) warn that the
  // variant's other alternatives may be read uninitialised.
  template <typename Op>
  void Add(Op op) {
    ops_.emplace_back(std::in_place_type<Op>, std::move(op));
  }

  template <typename Op>
  std::string Simple(Op op, std::string_view rest) {
    if (!Trim(rest).empty()) return "unexpected text after the operation";
    Add(op);
    return {};
  }

  std::string Colour(std::string_view rest) {
    SetColourOp colour;
    bool read = ColourPart(NextWord(rest), 31, colour.foreground) &&
                ColourPart(NextWord(rest), 7, colour.background);
    if (!read || !Trim(rest).empty())
      return "colour takes a foreground 0-31 and a background 0-7 (or -)";
    Add(colour);
    return {};
  }

  std::string Position(std::string_view& rest, int lastRow, int& row, int& column) {
    auto parsedRow = Number(NextWord(rest), 1, lastRow);
    auto parsedColumn = Number(NextWord(rest), 1, kColumns);
    if (!parsedRow || !parsedColumn)
      return "a position is a row 1-" + std::to_string(lastRow) + " and a column 1-80";
    row = *parsedRow;
    column = *parsedColumn;
    return {};
  }

  std::string Move(std::string_view rest) {
    int row = 0, column = 0;
    if (auto error = Position(rest, 25, row, column); !error.empty()) return error;
    if (!Trim(rest).empty()) return "unexpected text after the position";
    Add(MoveOp{row, column});
    return {};
  }

  std::string Write(std::string_view rest) {
    int row = 0, column = 0;
    if (auto error = Position(rest, kLastTextRow, row, column); !error.empty()) return error;
    rest = Trim(rest);
    if (rest.size() < 2 || rest.front() != '|' || rest.back() != '|')
      return "the text of a write stands between | and |";
    auto text = console::Utf8ToCp437(rest.substr(1, rest.size() - 2));
    if (!text) return "the text holds a character without a code page 437 glyph";
    if (text->empty()) return "a write needs at least one character";
    for (char byte : *text) {
      auto value = static_cast<unsigned char>(byte);
      if (value < 0x20 || value == 0x7F) return "the text holds a control character";
    }
    if (column + static_cast<int>(text->size()) - 1 > kColumns)
      return "the text reaches past column 80";
    Add(MoveOp{row, column});
    Add(ParsedTextOp{std::move(*text)});
    return {};
  }

  std::string Cursor(std::string_view rest) {
    std::string_view state = NextWord(rest);
    if ((state != "show" && state != "hide") || !Trim(rest).empty())
      return "cursor takes show or hide";
    Add(CursorOp{state == "show"});
    return {};
  }

  std::vector<ParsedOp>& ops_;
};

}  // namespace

std::variant<std::vector<ParsedOp>, ParseError> ParseScript(std::string_view source) {
  std::vector<ParsedOp> ops;
  LineParser parser(ops);
  int lineNumber = 0;
  while (!source.empty()) {
    ++lineNumber;
    std::size_t end = source.find('\n');
    std::string_view line = Trim(source.substr(0, end));
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto error = parser.Parse(line); !error.empty()) return ParseError{lineNumber, error};
  }
  return ops;
}

}  // namespace appgen

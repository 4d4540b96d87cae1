#include "answer_entry.h"

#include "console.h"
#include "key.h"

namespace appgen {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr int kLastColumn = console::Screen::kColumns;

bool RemovesLast(const console::KeyPress& press) {
  return press.character == kBackspace ||
         (press.character == 0 && press.scan == console::scan::kLeft);
}

// Echo and removal move the cursor in reading order themselves, so that the
// cursor stands exactly on the next cell (column 1 of the next row after
// column 80) rather than in the screen's "just wrote column 80" state.
class Echo {
 public:
  explicit Echo(console::Console& console) : console_(console) {}

  void Append(std::uint8_t character) {
    char glyph = static_cast<char>(character);
    console_.WriteText(std::string_view(&glyph, 1));
    if (console_.screen().Column() > kLastColumn) console_.NewLine();
  }

  void RemoveLast() {
    const console::Screen& screen = console_.screen();
    int row = screen.Row();
    int column = screen.Column() - 1;
    if (column < 1) {
      row = row > 1 ? row - 1 : row;
      column = kLastColumn;
    }
    console_.MoveTo(row, column);
    console_.WriteText(" ");
    console_.MoveTo(row, column);
  }

 private:
  console::Console& console_;
};

// Leaves the cursor's visibility as the editor found it.
class CursorShown {
 public:
  explicit CursorShown(console::Console& console)
      : console_(console), wasVisible_(console.screen().CursorVisible()) {
    console_.SetCursorVisible(true);
  }
  ~CursorShown() { console_.SetCursorVisible(wasVisible_); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  console::Console& console_;
  bool wasVisible_;
};

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::string ReadLine(console::Console& console) {
  CursorShown cursor(console);
  Echo echo(console);
  std::string line;
  for (;;) {
    console::KeyPress press = console.WaitPress();
    if (press.character == kEnter) {
      console.NewLine();
      return line;
    }
    if (RemovesLast(press)) {
      if (line.empty()) continue;
      line.pop_back();
      echo.RemoveLast();
    } else if (press.character == kEscape) {
      for (; !line.empty(); line.pop_back()) echo.RemoveLast();
    } else if (line.size() < kLineLimit) {
      line.push_back(static_cast<char>(press.character));
      echo.Append(press.character);
    }
  }
}

std::string FirstField(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsLeadingSpace(line[start])) ++start;
  std::string_view rest = line.substr(start);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    return std::string(rest.substr(0, rest.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

std::string ReadAnswer(console::Console& console) { return FirstField(ReadLine(console)); }

}  // namespace appgen

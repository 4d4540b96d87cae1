#include "answer_entry.h"

#include <string>
#include <string_view>

#include "console.h"
#include "key.h"

namespace appgen {
namespace {

constexpr int kLastColumn = console::Screen::kColumns;

bool RemovesLast(const console::KeyPress& press) {
  return press.character == console::ascii::kBackspace ||
         (press.character == console::ascii::kNul && press.scan == console::scan::kLeft);
}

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

// The editor moves the cursor in reading order itself, so that it stands
// exactly on the next cell (column 1 of the next row after column 80)
// rather than in the screen's "just wrote column 80" state.
class LineEditor {
 public:
  explicit LineEditor(console::Console& console) : console_(console) {}

  std::string ReadLine() {
    for (;;) {
      console::KeyPress press = console_.WaitPress();
      if (press.character == console::ascii::kEnter) return Enter();
      if (RemovesLast(press)) {
        RemoveLast();
      } else if (press.character == console::ascii::kEscape) {
        RemoveAll();
      } else {
        Append(press.character);
      }
    }
  }

 private:
  void Append(std::uint8_t character) {
    if (line_.size() >= kLineLimit) return;
    line_.push_back(static_cast<char>(character));
    console_.WriteText(std::string_view(&line_.back(), 1));
    if (console_.screen().Column() > kLastColumn) console_.NewLine();
  }

  void RemoveLast() {
    if (line_.empty()) return;
    line_.pop_back();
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

  void RemoveAll() {
    while (!line_.empty()) RemoveLast();
  }

  std::string Enter() {
    console_.NewLine();
    return line_;
  }

  console::Console& console_;
  std::string line_;
};

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::string ReadLine(console::Console& console) {
  CursorShown cursor(console);
  return LineEditor(console).ReadLine();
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

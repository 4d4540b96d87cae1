#include "line_editor.h"

#include <algorithm>
#include <string_view>

#include "key.h"

namespace litview {
namespace {

// The editing keys besides Backspace, Escape and Enter.
constexpr std::uint8_t kCtrlA = 0x01;  // removes all, as Escape does
constexpr std::uint8_t kCtrlD = 0x04;  // recalls one character
constexpr std::uint8_t kCtrlF = 0x06;  // recalls characters while it can
constexpr std::uint8_t kCtrlS = 0x13;  // removes the last, as Backspace does

}  // namespace

LineEditor::LineEditor(console::Console& console) : console_(console), memory_(kLimit + 1, '\0') {}

std::string LineEditor::ReadLine() {
  length_ = 0;
  for (;;) {
    std::uint8_t character = console_.WaitPress().character;
    switch (character) {
      case console::ascii::kEnter:
        return Enter();
      case console::ascii::kBackspace:
      case kCtrlS:
        RemoveLast();
        break;
      case console::ascii::kEscape:
      case kCtrlA:
        RemoveAll();
        break;
      case kCtrlD:
        RecallOne();
        break;
      case kCtrlF:
        RecallAll();
        break;
      default:
        // Keys without a character and the controls not named above are
        // refused by Append.
        Append(character);
        break;
    }
  }
}

bool LineEditor::Append(std::uint8_t character) {
  if (length_ >= kLimit || character < console::ascii::kSpace) return false;
  memory_[length_++] = static_cast<char>(character);
  console_.WriteText(std::string_view(&memory_[length_ - 1], 1));
  return true;
}

void LineEditor::RemoveLast() {
  if (length_ == 0) return;
  --length_;
  // An empty write lets a pending break act before the cursor moves, so
  // that "^C" lands where the line ended, as at any other write.
  console_.WriteText({});
  const console::Screen& screen = console_.screen();
  int row = screen.Row();
  int column = std::max(screen.Column() - 1, 1);  // never back onto the row above
  console_.MoveTo(row, column);
  console_.WriteText(" ");
  console_.MoveTo(row, column);
}

void LineEditor::RemoveAll() {
  while (length_ > 0) RemoveLast();
}

void LineEditor::RecallOne() { Append(static_cast<std::uint8_t>(memory_[length_])); }

void LineEditor::RecallAll() {
  while (Append(static_cast<std::uint8_t>(memory_[length_]))) {
  }
}

std::string LineEditor::Enter() {
  memory_[length_] = static_cast<char>(console::ascii::kEnter);
  console_.NewLine();
  return memory_.substr(0, length_);
}

}  // namespace litview

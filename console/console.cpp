#include "console.h"

namespace console {

Console::Console(Device& device, BreakBehaviour breakBehaviour)
    : device_(device), breakBehaviour_(breakBehaviour) {}

void Console::SetColour(std::optional<int> foreground, std::optional<int> background) {
  screen_.SetColour(foreground, background);
}

void Console::MoveTo(int row, int column) { screen_.MoveTo(row, column); }

void Console::WriteText(std::string_view cp437) {
  CheckBreakAtWrite();
  screen_.WriteText(cp437);
}

void Console::NewLine() {
  CheckBreakAtWrite();
  screen_.NewLine();
}

void Console::ClearScreen() {
  CheckBreakAtWrite();
  screen_.ClearScreen();
}

void Console::ResetTextMode() {
  screen_.SetColour(7, 0);
  if (textModeInForce_) return;
  textModeInForce_ = true;
  device_.RequestTextMode();
  screen_.ClearScreen();
}

void Console::SetCursorVisible(bool visible) { screen_.SetCursorVisible(visible); }

std::string Console::PollKey() {
  Collect(false);
  // litview's break acts at any key read; appgen's only once a press waits.
  if (breakBehaviour_ == BreakBehaviour::kCaretAtNextOperation || !keys_.empty()) ActOnBreak();
  if (keys_.empty()) return "";
  KeyPress press = keys_.front();
  keys_.pop_front();
  if (press.character != 0) return std::string(1, static_cast<char>(press.character));
  return std::string{'\0', static_cast<char>(press.scan)};
}

void Console::AwaitInput() {
  Collect(false);
  while (keys_.empty()) Collect(true);
}

KeyPress Console::WaitPress() {
  Collect(false);
  for (;;) {
    ActOnBreak();
    if (!keys_.empty()) break;
    Collect(true);
  }
  KeyPress press = keys_.front();
  keys_.pop_front();
  return press;
}

char Console::WaitKey() { return static_cast<char>(WaitPress().character); }

std::string Console::ReadLine() {
  // The editor works in a buffer that outlives the call: what a line
  // leaves there (its characters, the Enter behind them, removed
  // characters) can be recalled by Ctrl-D and Ctrl-F on the next line.
  constexpr char kBackspace = 8, kCtrlS = 19, kEscape = 27, kCtrlA = 1, kCtrlD = 4, kCtrlF = 6,
                 kEnter = 13;
  lineMemory_.resize(kReadLineLimit + 1, '\0');
  std::size_t length = 0;
  auto removeLast = [&] {
    if (length == 0) return;
    --length;
    CheckBreakAtWrite();
    screen_.MoveTo(screen_.Row(), screen_.Column() - 1);
    screen_.At(screen_.Row(), screen_.Column()) = Cell{' ', screen_.CurrentColour()};
  };
  auto append = [&](char character) {
    if (length >= kReadLineLimit || static_cast<unsigned char>(character) < 32) return false;
    lineMemory_[length++] = character;
    WriteText(std::string_view(&character, 1));
    return true;
  };
  for (;;) {
    KeyPress press = WaitPress();
    char character = static_cast<char>(press.character);
    if (press.character == 0) continue;
    switch (character) {
      case kEnter:
        lineMemory_[length] = kEnter;
        NewLine();
        return lineMemory_.substr(0, length);
      case kBackspace:
      case kCtrlS:
        removeLast();
        break;
      case kEscape:
      case kCtrlA:
        while (length > 0) removeLast();
        break;
      case kCtrlD:
        append(lineMemory_[length]);
        break;
      case kCtrlF:
        while (append(lineMemory_[length])) {
        }
        break;
      default:
        if (press.character >= 32) append(character);
        break;
    }
  }
}

void Console::Finish() { device_.Present(screen_); }

void Console::Collect(bool wait) {
  if (wait) device_.Present(screen_);
  device_.Collect(keys_, breakPressed_, wait);
}

void Console::CheckBreakAtWrite() {
  if (breakBehaviour_ != BreakBehaviour::kCaretAtNextOperation) return;
  // A break pressed while a page draws acts at the next write, not only at
  // the next key read; looking costs one non-blocking read.
  Collect(false);
  ActOnBreak();
}

void Console::ActOnBreak() {
  if (!breakPressed_) return;
  breakPressed_ = false;
  keys_.clear();
  if (breakBehaviour_ == BreakBehaviour::kCaretAtNextOperation) {
    screen_.WriteText("^C");
    screen_.NewLine();
    throw ProgramEnd(kBreakExitStatus);
  }
  throw ProgramEnd(0);
}

}  // namespace console

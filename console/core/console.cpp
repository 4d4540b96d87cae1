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

int RunBody(Console& console, const std::function<void(Console&)>& body, std::string& failure) {
  try {
    body(console);
    return 0;
  } catch (const ProgramEnd& end) {
    return end.ExitStatus();
  } catch (const std::exception& error) {
    failure = error.what();
    return 1;
  }
}

}  // namespace console

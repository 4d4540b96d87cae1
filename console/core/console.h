#pragma once
// The operations both programs draw and read keys with. All drawing goes to
// the virtual screen; the device shows it before every wait for a key.
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "device.h"
#include "key.h"
#include "run_ending.h"
#include "screen.h"

namespace console {

// What the break key (Ctrl-C, SIGINT) does.
enum class BreakBehaviour {
  // Takes effect the next time a press is taken (at once while waiting):
  // waiting presses are dropped, nothing is written, the program ends.
  kEndAtNextKey,
  // Takes effect at the next key read or screen write: waiting presses are
  // dropped, "^C" and a new line are written, the program ends with 255.
  kCaretAtNextOperation,
};

// Thrown to end the program; unwinds to main so files close and the
// terminal is restored on every path.
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(int exitStatus) : exitStatus_(exitStatus) {}
  int ExitStatus() const { return exitStatus_; }
  const char* what() const noexcept override { return "program end"; }

 private:
  int exitStatus_;
};

class Console {
 public:
  static constexpr int kBreakExitStatus = 255;

  Console(Device& device, BreakBehaviour breakBehaviour);

  void SetColour(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void MoveTo(int row, int column);
  void WriteText(std::string_view cp437);
  void NewLine();
  void ClearScreen();
  void ResetTextMode();
  void SetCursorVisible(bool visible);

  // "" when no press waits; else one character, or NUL plus the scan code.
  std::string PollKey();
  // Blocks (showing the screen) until a press waits, without taking it, so
  // that a polling loop need not spin. A break alone does not end the wait.
  void AwaitInput();
  // Waits for one press, takes it whole and returns its character.
  char WaitKey();
  // Waits for one press and returns it whole (for the programs' line
  // editors).
  KeyPress WaitPress();

  // Shows the final picture; the device restores the terminal afterwards.
  void Finish();

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  // Ends the program if a break is due at a screen write (litview only).
  void CheckBreakAtWrite();
  // Ends the program for a pending break at a key read.
  void ActOnBreak();
  void Collect(bool wait);

  Device& device_;
  BreakBehaviour breakBehaviour_;
  Screen screen_;
  std::deque<KeyPress> keys_;
  bool breakPressed_ = false;
  bool textModeInForce_ = false;
};

// Runs a program's body on `console`, for a host's run: the body's
// ProgramEnd status, 0 when it returns, 1 with `failure` set when another
// error escapes it.
int RunBody(Console& console, const std::function<void(Console&)>& body, std::string& failure);

// A host's whole run, device and all: `run` fills in the ending, and a
// ProgramEnd or another error that escapes it (from the device, say) ends
// the run as it would the body.
template <typename Run>
RunEnding EndingOfRun(Run&& run) {
  RunEnding ending;
  try {
    run(ending);
  } catch (const ProgramEnd& end) {
    ending.status = end.ExitStatus();
  } catch (const std::exception& error) {
    ending.failure = error.what();
    ending.status = 1;
  }
  return ending;
}

}  // namespace console

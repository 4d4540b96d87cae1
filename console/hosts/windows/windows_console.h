#pragma once
// The Windows console the programs draw on and read keys from: a screen
// buffer of their own, 80 x 25 where the console allows, made active for
// the run, so that the user's buffer and its scrollback come back as they
// were; frames written a row at a time with WriteConsoleOutputW; key
// events from ReadConsoleInputW; Ctrl-C, Ctrl-Break and the console's
// closing through a control handler. A Windows door can draw with the same
// writes and read with the same key translation.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console_cells.h"
#include "console_keys.h"

namespace console {

struct ConsoleSize {
  int columns = 0;
  int rows = 0;
};

// What the control handler noted since the last look.
struct ConsoleNotes {
  bool breakKey = false;  // Ctrl-C or Ctrl-Break
  bool closing = false;   // the window closed, a logoff or a shutdown
};

class WindowsConsole {
 public:
  // Takes the console on standard input; nullptr when standard input is
  // not a console.
  static std::unique_ptr<WindowsConsole> Open();
  ~WindowsConsole();
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // The part of the program's buffer the window shows.
  ConsoleSize WindowSize() const;
  // Row 0-24 of the picture.
  void WriteRow(int row, const ConsoleRow& cells);
  // Cells laid out over the whole window, a row of `size.columns` at a time.
  void WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize size);
  // Row 1-25, column 1-80.
  void PlaceCursor(int row, int column, bool visible);
  // Appends the key events that have arrived, reading at most `room` input
  // records; notes a change of the buffer's or the window's size in
  // `resized`. Never waits.
  void ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized);
  // Sleeps until input arrives, the control handler notes something, or
  // `timeout` has passed (none: no timeout).
  void Wait(std::optional<std::chrono::milliseconds> timeout);
  ConsoleNotes TakeNotes();
  // The user's screen buffer active again, the input mode as it was and the
  // handler gone; a closing console's handler may then let the process
  // end. Safe to call twice; never throws.
  void Restore();

 private:
  WindowsConsole(void* input, void* userBuffer, void* buffer, std::uint32_t inputMode);

  void* input_;
  void* userBuffer_;  // the buffer active before the run, given back at the end
  void* buffer_;
  std::uint32_t inputMode_;
  std::uint32_t cursorSize_ = 25;
  bool restored_ = false;
};

}  // namespace console

#pragma once
// What the Windows console device needs of a console: the real one
// (WindowsConsole) or a stand-in in tests.
#include <chrono>
#include <cstddef>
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

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;
  // The part of the program's buffer the window shows.
  virtual ConsoleSize WindowSize() const = 0;
  // Row 0-24 of the picture.
  virtual void WriteRow(int row, const ConsoleRow& cells) = 0;
  // Cells laid out over the whole window, a row of `size.columns` at a time.
  virtual void WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize size) = 0;
  // Row 1-25, column 1-80.
  virtual void PlaceCursor(int row, int column, bool visible) = 0;
  // Appends the key events that have arrived, reading at most `room` input
  // records; notes a change of the buffer's or the window's size in
  // `resized`. Never waits.
  virtual void ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized) = 0;
  // Sleeps until input arrives, the control handler notes something, or
  // `timeout` has passed (none: no timeout).
  virtual void Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
  virtual ConsoleNotes TakeNotes() = 0;
};

}  // namespace console

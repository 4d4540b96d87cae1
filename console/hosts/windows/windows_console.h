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
#include <string_view>
#include <vector>

#include "console_host.h"

namespace console {

class WindowsConsole : public ConsoleHost {
 public:
  // Takes the console on standard input; nullptr when standard input is
  // not a console.
  static std::unique_ptr<WindowsConsole> Open();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  ConsoleSize WindowSize() const override;
  void WriteRow(int row, const ConsoleRow& cells) override;
  void WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize size) override;
  void PlaceCursor(int row, int column, bool visible) override;
  void ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized) override;
  void Wait(std::optional<std::chrono::milliseconds> timeout) override;
  ConsoleNotes TakeNotes() override;
  // The user's screen buffer active again, the input mode as it was and the
  // handler gone; a closing console's handler may then let the process
  // end. Safe to call twice; never throws.
  void Restore();
  // Writes `line` and a line end on the user's console (once Restore has
  // made it active again); nothing when standard output is no console.
  static void WriteLineToUserConsole(std::u16string_view line);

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

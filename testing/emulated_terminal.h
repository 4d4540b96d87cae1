#pragma once
// A real terminal emulator (libvterm) that bytes are fed to, so that tests
// check what a terminal would show rather than the bytes sent. The renderer's
// unit tests and the pseudo-terminal harness both look through this one, so
// they read glyphs and colours back the same way.
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace testing_support {

// A cell as the emulator shows it. Colours are PC colour numbers (0-15
// foreground, 0-7 background expected), recovered from the 16 ANSI colours
// or from the 24-bit VGA palette; -1 is the terminal's default colour and
// -2 a colour in neither palette.
struct ShownCell {
  // UTF-8; " " for an erased cell, "" for the right half of a double-width
  // character.
  std::string glyph;
  // A written space and an erased cell look alike in `glyph`; this tells
  // them apart.
  bool erased = false;
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool foregroundRgb = false;  // sent as 24-bit colour rather than a palette index
  bool backgroundRgb = false;
};

class EmulatedTerminal {
 public:
  // Receives what the terminal sends back when a program queries it
  // (cursor position, device attributes).
  using ReplySink = std::function<void(std::string_view)>;

  // The alternate screen is available, so a program that draws there loses
  // its picture when it leaves, as it would in a real terminal.
  EmulatedTerminal(int rows, int columns, ReplySink replies = {});
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  int Rows() const;
  int Columns() const;

  // Rows and columns count from 1, as on the PC screen; a cell outside the
  // terminal throws std::out_of_range.
  ShownCell CellAt(int row, int column) const;
  // UTF-8, whole row.
  std::string RowText(int row) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;

 private:
  friend struct EmulatorEvents;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  ReplySink replies_;
  bool cursorVisible_ = true;
};

}  // namespace testing_support

#pragma once
// The virtual screen as the Windows console's cells: a UTF-16 character
// and the console's attribute byte, which is the PC's own (foreground in
// the low nibble, background above it), except that the console's bit 7
// is a bright background, never blink; cells blink here in software, as
// the VGA blinks. Pure: the rows that changed since the last frame, for the
// console to write those alone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace console {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

using ConsoleRow = std::array<ConsoleCell, Screen::kColumns>;

// The attribute byte of a PC colour; a blinking colour's attribute is its
// steady one.
std::uint16_t AttributeOf(Colour colour);

// The cell as the console shows it in the given half of the blink cycle:
// its code page 437 glyph (a blank for the bytes that show blank), or, for a
// blinking cell in the off half, a blank in its background.
ConsoleCell ConsoleCellOf(const Cell& cell, bool blinkOn);

// `text` laid out from the top left of a console `columns` wide and `rows`
// high, wrapping at its right edge, light grey on black, the rest blank: a
// notice for a console too small for the picture.
std::vector<ConsoleCell> NoticeCells(std::string_view text, int columns, int rows);

// The text of the row the cursor is on, glyphs as their Unicode
// characters, without its trailing blanks: the line a program that stopped
// on an error left there, for the user's own console once the program's
// buffer is gone.
std::u16string CursorRowText(const Screen& screen);

// What the console shows of the picture, to find the rows a new frame
// changes.
class ConsoleFrame {
 public:
  // Takes `screen` in the given half of the blink cycle and returns the
  // rows (0-24) that differ from the last frame taken; all of them after
  // Invalidate and at first.
  std::vector<int> Update(const Screen& screen, bool blinkOn);
  // The console shows something else now (a notice, a resize): the next
  // Update gives every row.
  void Invalidate() { valid_ = false; }
  const ConsoleRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // Whether any cell of the last frame blinks, so the blink clock matters.
  bool AnyBlinking() const { return anyBlinking_; }

 private:
  std::array<ConsoleRow, Screen::kRows> rows_{};
  bool valid_ = false;
  bool anyBlinking_ = false;
};

}  // namespace console

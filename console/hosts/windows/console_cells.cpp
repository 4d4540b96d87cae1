/*
 * Converts the screen's 1-based cells into console cells kept in 0-based rows.
 * ConsoleFrame::Update builds each row through ConsoleCellOf and compares it with its stored copy.
 * A change of blink phase therefore reports just the rows holding an affected cell.
 */
#include "console_cells.h"

#include <algorithm>

#include "cp437.h"

namespace console {

std::uint16_t AttributeOf(Colour colour) {
  // The masks keep bit 7 clear: foreground 15 on background 4 gives 0x4F.
  return static_cast<std::uint16_t>((colour.foreground & 0x0F) | ((colour.background & 0x07) << 4));
}

ConsoleCell ConsoleCellOf(const Cell& cell, bool blinkOn) {
  std::uint16_t attribute = AttributeOf(cell.colour);
  if (cell.colour.blink && !blinkOn) return {u' ', attribute};
  // Every code page 437 glyph lies in the Basic Multilingual Plane.
  return {static_cast<char16_t>(Cp437ToUnicode(cell.glyph)), attribute};
}

std::vector<ConsoleCell> NoticeCells(std::string_view text, int columns, int rows) {
  // Zero or negative sizes give no cells, so no negative product becomes a huge count.
  std::vector<ConsoleCell> cells(static_cast<std::size_t>(columns > 0 && rows > 0 ? columns * rows : 0));
  for (std::size_t i = 0; i < text.size() && i < cells.size(); ++i)
    cells[i].character = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return cells;
}

std::u16string CursorRowText(const Screen& screen) {
  std::u16string text;
  int row = std::clamp(screen.Row(), 1, Screen::kRows);
  for (int column = 1; column <= Screen::kColumns; ++column)
    text += ConsoleCellOf(screen.At(row, column), true).character;
  // On a blank row npos + 1 wraps to 0, erasing everything.
  text.erase(text.find_last_not_of(u' ') + 1);
  return text;
}

std::vector<int> ConsoleFrame::Update(const Screen& screen, bool blinkOn) {
  std::vector<int> changed;
  anyBlinking_ = false;
  for (int row = 0; row < Screen::kRows; ++row) {
    ConsoleRow cells;
    for (int column = 0; column < Screen::kColumns; ++column) {
      const Cell& cell = screen.At(row + 1, column + 1);
      anyBlinking_ = anyBlinking_ || cell.colour.blink;
      cells[static_cast<std::size_t>(column)] = ConsoleCellOf(cell, blinkOn);
    }
    ConsoleRow& shown = rows_[static_cast<std::size_t>(row)];
    // Stored rows start as default blanks, so without valid_ a blank first frame would report no
    // change.
    if (!valid_ || cells != shown) {
      shown = cells;
      changed.push_back(row);
    }
  }
  valid_ = true;
  return changed;
}

}  // namespace console

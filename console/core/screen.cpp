#include "screen.h"

#include <algorithm>

#include "cp437.h"

namespace console {

void Screen::SetColour(std::optional<int> foreground, std::optional<int> background) {
  if (foreground) {
    int fg = ((*foreground % 32) + 32) % 32;
    colour_.foreground = static_cast<std::uint8_t>(fg % 16);
    colour_.blink = fg >= 16;
  }
  if (background) colour_.background = static_cast<std::uint8_t>(((*background % 8) + 8) % 8);
}

void Screen::MoveTo(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::WriteText(std::string_view cp437) {
  for (char byte : cp437) {
    if (column_ > kColumns) NewLine();
    At(row_, column_) = Cell{static_cast<std::uint8_t>(byte), colour_};
    ++column_;
  }
}

void Screen::NewLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  BlankRow(kRows);
  ++scrollCount_;
}

void Screen::ClearScreen() {
  for (int row = 1; row <= kRows; ++row) BlankRow(row);
  row_ = 1;
  column_ = 1;
}

void Screen::BlankRow(int row) {
  std::fill_n(cells_.begin() + Index(row, 1), kColumns, Cell{' ', colour_});
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text += Cp437Utf8(At(row, column).glyph);
  return text;
}

}  // namespace console

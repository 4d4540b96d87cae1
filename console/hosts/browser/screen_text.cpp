#include "screen_text.h"

#include <cstdint>

#include "cp437.h"

namespace console {
namespace {

// The art's shades, blocks and line drawing, and the dots that fill its
// boxes and empty answer fields.
constexpr bool IsArt(std::uint8_t glyph) {
  return (glyph >= 0xB0 && glyph <= 0xDF) || glyph == 0xF9 || glyph == 0xFA || glyph == 0xFE;
}

// What nobody sees is not read: a blank, art, or a glyph in the colour of
// its own background.
bool ReadsAsBlank(const Cell& cell) {
  return ShowsBlank(cell.glyph) || IsArt(cell.glyph) ||
         cell.colour.foreground == cell.colour.background;
}

std::string ReadableRow(const Screen& screen, int row) {
  std::string text;
  bool blankPending = false;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const Cell& cell = screen.At(row, column);
    if (ReadsAsBlank(cell)) {
      blankPending = true;
      continue;
    }
    if (blankPending && !text.empty()) text += ' ';
    blankPending = false;
    text += Cp437Utf8(cell.glyph);
  }
  return text;
}

}  // namespace

std::string ReadableRows(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (row > 1) text += '\n';
    text += ReadableRow(screen, row);
  }
  return text;
}

}  // namespace console

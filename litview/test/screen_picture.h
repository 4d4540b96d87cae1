#pragma once
// Whole-row screen checks: a row's glyphs and, per cell, its foreground as
// one hexadecimal digit, so a failure shows which cells differ.
#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace litview_test {

struct PictureRow {
  std::string text;         // UTF-8 glyphs, all 80 cells
  std::string foregrounds;  // one hex digit per cell
};

// `utf8` in `textColour` from column 1, the rest of the row blank in `blankColour`.
PictureRow Row(std::string_view utf8, int textColour, int blankColour);
PictureRow BlankRow(int colour);
// `cp437` bytes, as a piece's text lines are held.
PictureRow Cp437Row(std::string_view cp437, int textColour, int blankColour);

// One foreground as PictureRow holds it; '?' for none (a terminal's default).
char ForegroundDigit(int colour);

// Compares every row against `expected`, which must hold 25 rows.
void ExpectPicture(const std::vector<PictureRow>& shown, const std::vector<PictureRow>& expected);
void ExpectPicture(const console::Screen& screen, const std::vector<PictureRow>& expected);

}  // namespace litview_test

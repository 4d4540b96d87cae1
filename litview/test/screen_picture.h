#pragma once
// Whole-row pictures of the reader's screens: a row's glyphs and, per cell,
// its foreground as one hexadecimal digit, so a failure shows which cells
// differ. The rows are read back with testing_support's row readers, from
// the virtual screen or from a terminal alike.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "screen.h"
#include "screen_reading.h"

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

// The foregrounds of `row` with a wildcard on each blank, which shows no
// foreground on a terminal.
std::string ForegroundsThatShow(const PictureRow& row);

// Compares every row of `shown` (a screen, or a program in a terminal)
// against `expected`, which must hold 25 rows.
template <typename Source>
void ExpectPicture(const Source& shown, const std::vector<PictureRow>& expected) {
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(console::Screen::kRows));
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    const PictureRow& want = expected[static_cast<std::size_t>(row - 1)];
    std::string foregrounds =
        std::is_same_v<Source, console::Screen> ? want.foregrounds : ForegroundsThatShow(want);
    testing_support::ExpectRow(shown, {row, 1, want.text, foregrounds});
  }
}

}  // namespace litview_test

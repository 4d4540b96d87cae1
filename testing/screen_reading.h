#pragma once
// Reading a picture back for a check, the same way whichever place holds
// it: the virtual screen, the terminal emulator, or a program running in a
// pseudo-terminal (anything with CellAt). Rows come back as UTF-8 glyphs
// and as one colour digit per cell, so that a failure shows which cells
// differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "emulated_terminal.h"
#include "screen.h"

namespace testing_support {

inline constexpr int kFirstColumn = 1;
inline constexpr int kLastColumn = console::Screen::kColumns;

// A cell of the virtual screen as a terminal shows it.
ShownCell ShownAt(const console::Screen& screen, int row, int column);
// The emulator and a program in a pseudo-terminal say themselves.
template <typename Terminal>
ShownCell ShownAt(const Terminal& terminal, int row, int column) {
  return terminal.CellAt(row, column);
}

// A colour as one hexadecimal digit; '?' for the terminal's default or a
// colour outside the PC palette.
char ColourDigit(int colour);

// One piece of each cell of columns `first` to `last` of `row`, joined.
template <typename Source, typename Piece>
std::string EachCell(const Source& source, int row, int first, int last, Piece piece) {
  std::string joined;
  for (int column = first; column <= last; ++column) joined += piece(ShownAt(source, row, column));
  return joined;
}

// Columns `first` to `last` of `row`: their glyphs, their foregrounds,
// their backgrounds, and their blink ('b' blinking, '-' steady).
template <typename Source>
std::string Glyphs(const Source& source, int row, int first = kFirstColumn,
                   int last = kLastColumn) {
  return EachCell(source, row, first, last, [](const ShownCell& cell) { return cell.glyph; });
}
template <typename Source>
std::string Foregrounds(const Source& source, int row, int first = kFirstColumn,
                        int last = kLastColumn) {
  return EachCell(source, row, first, last,
                  [](const ShownCell& cell) { return ColourDigit(cell.foreground); });
}
template <typename Source>
std::string Backgrounds(const Source& source, int row, int first = kFirstColumn,
                        int last = kLastColumn) {
  return EachCell(source, row, first, last,
                  [](const ShownCell& cell) { return ColourDigit(cell.background); });
}
template <typename Source>
std::string Blinks(const Source& source, int row, int first = kFirstColumn,
                   int last = kLastColumn) {
  return EachCell(source, row, first, last,
                  [](const ShownCell& cell) { return cell.blink ? 'b' : '-'; });
}

// What the user can make out: a glyph drawn in its own background colour
// shows as a blank.
template <typename Source>
std::string VisibleGlyphs(const Source& source, int row, int first = kFirstColumn,
                          int last = kLastColumn) {
  return EachCell(source, row, first, last, [](const ShownCell& cell) {
    return cell.foreground == cell.background ? std::string(" ") : cell.glyph;
  });
}

// The row matcher: `actual` digits (or glyphs) with every place where
// `expected` holds the wildcard '.' turned into '.', so that comparing the
// result with `expected` ignores exactly those places.
std::string WithWildcards(std::string actual, std::string_view expected);

// The text of a row as expected, the colours with wildcards: glyphs from
// `first`, one foreground digit per cell ('.' for any), and the background
// digits (none to leave them unchecked).
struct ExpectedRow {
  int row;
  int first;
  std::string_view glyphs;
  std::string_view foregrounds;
  std::string_view backgrounds = {};
};

template <typename Source>
void ExpectRow(const Source& source, const ExpectedRow& expected) {
  SCOPED_TRACE("row " + std::to_string(expected.row));
  int last = expected.first + static_cast<int>(expected.foregrounds.size()) - 1;
  EXPECT_EQ(Glyphs(source, expected.row, expected.first, last), expected.glyphs);
  EXPECT_EQ(
      WithWildcards(Foregrounds(source, expected.row, expected.first, last), expected.foregrounds),
      expected.foregrounds);
  if (expected.backgrounds.empty()) return;
  EXPECT_EQ(
      WithWildcards(Backgrounds(source, expected.row, expected.first, last), expected.backgrounds),
      expected.backgrounds);
}

// Cells a comparison leaves out: columns first to last of one row (a
// shell prompt over the picture, say).
struct Skip {
  int row = 0, first = 0, last = -1;
  bool Holds(int r, int c) const { return r == row && c >= first && c <= last; }
};

// Whether a terminal cell shows `want` as the user sees it: the same glyph
// on the same background (the terminal's default background is not black:
// it may be a light theme's); and, for a glyph that is not blank, the same
// foreground and blink, never bold. A blank shows only its background, and
// a steady full block only its foreground.
bool Shows(const ShownCell& shown, const console::Cell& want);

// Every row of two virtual screens the same in byte and colour.
::testing::AssertionResult SameCells(const console::Screen& actual,
                                     const console::Screen& expected);

// Every cell of the top left 80 x 25 of a terminal shows `expected`'s,
// except those in `skip`.
template <typename Terminal>
::testing::AssertionResult SameCells(const Terminal& terminal, const console::Screen& expected,
                                     Skip skip = {});

// A shown cursor where the program's is, or a hidden one where the
// program's is hidden (where a hidden cursor stands cannot be seen).
template <typename Terminal>
::testing::AssertionResult SameCursor(const Terminal& terminal, const console::Screen& expected) {
  int column = std::min(expected.Column(), console::Screen::kColumns);
  bool placed = terminal.CursorRow() == expected.Row() && terminal.CursorColumn() == column;
  if (terminal.CursorVisible() == expected.CursorVisible() && (placed || !expected.CursorVisible()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cursor " << (terminal.CursorVisible() ? "shown" : "hidden") << " at "
         << terminal.CursorRow() << "," << terminal.CursorColumn() << ", want "
         << (expected.CursorVisible() ? "shown" : "hidden") << " at " << expected.Row() << ","
         << column;
}

// ---- the failure message -------------------------------------------------

std::string DescribeCell(const ShownCell& cell);

template <typename Source>
std::string DescribeRow(const Source& source, int row) {
  return "|" + Glyphs(source, row) + "|\n    fg " + Foregrounds(source, row) + "\n    bg " +
         Backgrounds(source, row) + "\n    bl " + Blinks(source, row);
}

// Each row where `same(row, column)` fails somewhere, both sides in full
// and the first cell that differs.
template <typename Actual, typename SameCell>
::testing::AssertionResult SameRows(const Actual& actual, const console::Screen& expected,
                                    SameCell same) {
  std::string differences;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      if (same(row, column)) continue;
      differences += "row " + std::to_string(row) + "\n  actual:   " + DescribeRow(actual, row) +
                     "\n  expected: " + DescribeRow(expected, row) + "\n  first at column " +
                     std::to_string(column) + ": " + DescribeCell(ShownAt(actual, row, column)) +
                     ", want " + DescribeCell(ShownAt(expected, row, column)) + "\n";
      break;
    }
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences;
}

template <typename Terminal>
::testing::AssertionResult SameCells(const Terminal& terminal, const console::Screen& expected,
                                     Skip skip) {
  return SameRows(terminal, expected, [&](int row, int column) {
    return skip.Holds(row, column) ||
           Shows(ShownAt(terminal, row, column), expected.At(row, column));
  });
}

}  // namespace testing_support

#pragma once
// Expected pictures for screen tests: start from the screen as it was,
// paint what the behaviour says should appear, and compare every row
// (glyphs and colours) with what the program left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "cp437.h"
#include "screen.h"

namespace appgen::test {

// Paints `utf8` at (row, column) in foreground 0-31 (16-31 blink) on `bg`.
inline void Paint(console::Screen& picture, int row, int column, std::string_view utf8,
                  int foreground, int background = 0) {
  auto bytes = console::Utf8ToCp437(utf8);
  ASSERT_TRUE(bytes.has_value()) << "not code page 437: " << utf8;
  picture.SetColour(foreground, background);
  picture.MoveTo(row, column);
  picture.WriteText(*bytes);
}

// The glyphs of `count` cells from (row, column), as UTF-8.
inline std::string CellText(const console::Screen& screen, int row, int column, int count) {
  std::string bytes;
  for (int c = column; c < column + count; ++c) bytes += static_cast<char>(screen.At(row, c).glyph);
  return console::Cp437ToUtf8(bytes);
}

// What the user sees there: a cell in its own background colour shows blank.
inline std::string VisibleText(const console::Screen& screen, int row, int column, int count) {
  std::string bytes;
  for (int c = column; c < column + count; ++c) {
    const console::Cell& cell = screen.At(row, c);
    bool hidden = cell.colour.foreground == cell.colour.background;
    bytes += hidden ? ' ' : static_cast<char>(cell.glyph);
  }
  return console::Cp437ToUtf8(bytes);
}

inline std::string DescribeColours(const console::Screen& screen, int row) {
  std::ostringstream out;
  for (int column = 1; column <= console::Screen::kColumns; ++column) {
    console::Colour colour = screen.At(row, column).colour;
    out << (column > 1 ? " " : "") << column << ":" << int(colour.foreground)
        << (colour.blink ? "b" : "") << "/" << int(colour.background);
  }
  return out.str();
}

inline bool SameRow(const console::Screen& a, const console::Screen& b, int row) {
  for (int column = 1; column <= console::Screen::kColumns; ++column)
    if (!(a.At(row, column) == b.At(row, column))) return false;
  return true;
}

// Every row the same in glyph and colour; the message shows each row that
// differs, as text and as colours.
inline ::testing::AssertionResult SameScreen(const console::Screen& actual,
                                             const console::Screen& expected) {
  std::ostringstream differences;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    if (SameRow(actual, expected, row)) continue;
    differences << "row " << row << "\n  actual:   |" << actual.RowText(row) << "|\n  expected: |"
                << expected.RowText(row)
                << "|\n  actual colours:   " << DescribeColours(actual, row)
                << "\n  expected colours: " << DescribeColours(expected, row) << "\n";
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str();
}

// A screen whose every cell differs from anything the program writes, so
// that a test sees which cells a routine leaves alone.
inline console::Screen PatternedScreen() {
  console::Screen screen;
  screen.SetColour(14, 5);
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    screen.MoveTo(row, 1);
    std::string text(console::Screen::kColumns, static_cast<char>('A' + (row % 26)));
    screen.WriteText(text);
  }
  screen.MoveTo(1, 1);
  screen.SetColour(7, 0);
  return screen;
}

}  // namespace appgen::test

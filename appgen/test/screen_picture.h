#pragma once
// Expected pictures for screen tests: start from the screen as it was,
// paint what should appear, and compare every cell with what the program
// left (testing_support::SameCells).
#include <gtest/gtest.h>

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

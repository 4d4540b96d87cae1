#include "screen_reading.h"

#include "cp437.h"

namespace testing_support {

ShownCell ShownAt(const console::Screen& screen, int row, int column) {
  const console::Cell& cell = screen.At(row, column);
  ShownCell shown;
  shown.glyph = console::Cp437Utf8(cell.glyph);
  shown.foreground = cell.colour.foreground;
  shown.background = cell.colour.background;
  shown.blink = cell.colour.blink;
  return shown;
}

char ColourDigit(int colour) {
  if (colour < 0 || colour > 15) return '?';
  return "0123456789ABCDEF"[colour];
}

std::string WithWildcards(std::string actual, std::string_view expected) {
  constexpr char kAny = '.';
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    if (expected[i] == kAny) actual[i] = kAny;
  return actual;
}

bool Shows(const ShownCell& shown, const console::Cell& want) {
  if (shown.glyph != console::Cp437Utf8(want.glyph)) return false;
  bool steadyFullBlock = want.glyph == 0xDB && !want.colour.blink;
  if (!steadyFullBlock && shown.background != want.colour.background) return false;
  if (console::ShowsBlank(want.glyph)) return true;
  return shown.foreground == want.colour.foreground && shown.blink == want.colour.blink &&
         !shown.bold;
}

std::string DescribeCell(const ShownCell& cell) {
  return "'" + cell.glyph + "' " + std::to_string(cell.foreground) + (cell.blink ? "+blink" : "") +
         " on " + std::to_string(cell.background) + (cell.erased ? " erased" : "") +
         (cell.bold ? " bold" : "");
}

::testing::AssertionResult SameCells(const console::Screen& actual,
                                     const console::Screen& expected) {
  return SameRows(actual, expected, [&](int row, int column) {
    return actual.At(row, column) == expected.At(row, column);
  });
}

}  // namespace testing_support

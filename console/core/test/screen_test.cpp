#include "screen.h"

#include <gtest/gtest.h>

#include <optional>

#include "cp437.h"

namespace console {
namespace {

struct ColourCase {
  Colour before;
  std::optional<int> foreground;
  std::optional<int> background;
  Colour after;
};

TEST(ScreenSetColour, OmittedPartsKeepTheirValues) {
  const ColourCase cases[] = {
      {{7, false, 0}, 15, 1, {15, false, 1}},
      {{7, false, 0}, 31, 0, {15, true, 0}},  // 16-31 are 0-15 with blink
      {{7, false, 0}, 16, std::nullopt, {0, true, 0}},
      {{9, true, 4}, 8, std::nullopt, {8, false, 4}},  // fg keeps bg, clears blink
      {{9, true, 4}, std::nullopt, 2, {9, true, 2}},   // bg keeps fg and blink
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.SetColour(c.before);
    screen.SetColour(c.foreground, c.background);
    EXPECT_EQ(screen.CurrentColour(), c.after);
  }
}

TEST(ScreenWriting, TextTakesTheCurrentColourAndMovesTheCursor) {
  Screen screen;
  screen.SetColour(12, 1);
  screen.MoveTo(3, 10);
  screen.WriteText("ab");
  EXPECT_EQ(screen.At(3, 10), (Cell{'a', {12, false, 1}}));
  EXPECT_EQ(screen.At(3, 11), (Cell{'b', {12, false, 1}}));
  EXPECT_EQ(screen.Column(), 12);
}

TEST(ScreenWriting, WritingPastColumn80WrapsToTheNextRow) {
  Screen screen;
  screen.MoveTo(4, 79);
  screen.WriteText("xy");
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Column(), 81);  // the next write wraps
  screen.WriteText("z");
  EXPECT_EQ(screen.At(5, 1).glyph, 'z');
  EXPECT_EQ(screen.Row(), 5);
  EXPECT_EQ(screen.Column(), 2);
}

TEST(ScreenNewLine, OnRow25ScrollsAndBlanksTheNewRowInTheCurrentColour) {
  Screen screen;
  screen.MoveTo(2, 1);
  screen.WriteText("second");
  screen.MoveTo(25, 5);
  screen.WriteText("last");
  screen.SetColour(15, 1);
  screen.NewLine();
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "second");
  EXPECT_EQ(screen.RowText(24).substr(4, 4), "last");
  for (int column = 1; column <= Screen::kColumns; ++column)
    ASSERT_EQ(screen.At(25, column), (Cell{' ', {15, false, 1}})) << column;
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.ScrollCount(), 1u);
}

TEST(ScreenClear, BlanksEveryCellInTheCurrentColourAndHomes) {
  Screen screen;
  screen.MoveTo(10, 10);
  screen.WriteText("x");
  screen.SetColour(0, 0);
  screen.ClearScreen();
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int column = 1; column <= Screen::kColumns; ++column)
      ASSERT_EQ(screen.At(row, column), (Cell{' ', {0, false, 0}}));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);
}

TEST(Cp437, EveryByteHasAPrintableGlyphThatMapsBack) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t shown = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_GE(shown, U' ') << byte;
    EXPECT_NE(shown, U'\x7F') << byte;
    if (byte == ' ' || shown != U' ') {
      EXPECT_EQ(UnicodeToCp437(shown), byte) << byte;
    }
  }
  EXPECT_EQ(Cp437ToUtf8("\x01\xB0\xDB\xFA\x7F"), "☺░█·⌂");
  EXPECT_EQ(Utf8ToCp437("░▒▓█▄▀ ·∙° ─═φ"), "\xB0\xB1\xB2\xDB\xDC\xDF \xFA\xF9\xF8 \xC4\xCD\xED");
  EXPECT_EQ(Utf8ToCp437("snow ☃"), std::nullopt);  // no code page 437 form
  EXPECT_EQ(Utf8ToCp437("\xC3"), std::nullopt);    // cut short
}

}  // namespace
}  // namespace console

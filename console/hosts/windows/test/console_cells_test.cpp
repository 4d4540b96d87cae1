// The virtual screen as Windows console cells: the PC's attribute byte,
// the code page 437 glyphs in UTF-16, blink in software, and the rows a
// frame changes.
#include "console_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

TEST(ConsoleCells, TheAttributeIsThePcsWithoutBlink) {
  struct Case {
    Colour colour;
    std::uint16_t attribute;
  };
  const Case cases[] = {
      {{7, false, 0}, 0x07},  {{15, false, 1}, 0x1F}, {{0, false, 7}, 0x70},
      {{14, true, 4}, 0x4E},  {{8, true, 0}, 0x08},   {{9, false, 6}, 0x69},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttributeOf(c.colour), c.attribute)
        << int(c.colour.foreground) << " on " << int(c.colour.background);
}

TEST(ConsoleCells, GlyphsAreCodePage437sAndBlinkingCellsBlankInTheOffHalf) {
  struct Case {
    Cell cell;
    bool blinkOn;
    ConsoleCell expected;
  };
  const Colour steady{14, false, 1};
  const Colour blinking{14, true, 1};
  const Case cases[] = {
      {{'A', steady}, true, {u'A', 0x1E}},
      {{0x01, steady}, true, {u'\u263A', 0x1E}},  // the control codes show their pictures
      {{0x7F, steady}, true, {u'\u2302', 0x1E}},
      {{0xDB, steady}, false, {u'\u2588', 0x1E}},
      {{0xB0, steady}, true, {u'\u2591', 0x1E}},
      {{0x00, steady}, true, {u' ', 0x1E}},  // the bytes that show blank
      {{0xFF, steady}, true, {u' ', 0x1E}},
      {{0xFA, blinking}, true, {u'\u00B7', 0x1E}},
      {{0xFA, blinking}, false, {u' ', 0x1E}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConsoleCellOf(c.cell, c.blinkOn), c.expected) << int(c.cell.glyph) << " " << c.blinkOn;
}

TEST(ConsoleFrame, GivesTheRowsThatChanged) {
  Screen screen;
  ConsoleFrame frame;
  std::vector<int> everyRow;
  for (int row = 0; row < Screen::kRows; ++row) everyRow.push_back(row);
  EXPECT_EQ(frame.Update(screen, true), everyRow);
  EXPECT_EQ(frame.Update(screen, true), std::vector<int>{});

  screen.MoveTo(5, 80);
  screen.WriteText("x");
  screen.MoveTo(25, 1);
  screen.SetColour(31, 2);  // bright white, blinking
  screen.WriteText("!");
  EXPECT_EQ(frame.Update(screen, true), (std::vector<int>{4, 24}));
  EXPECT_EQ(frame.Row(4)[79], (ConsoleCell{u'x', 0x07}));
  EXPECT_TRUE(frame.AnyBlinking());

  EXPECT_EQ(frame.Update(screen, false), std::vector<int>{24});
  EXPECT_EQ(frame.Row(24)[0], (ConsoleCell{u' ', 0x2F}));
  EXPECT_EQ(frame.Update(screen, false), std::vector<int>{});

  frame.Invalidate();
  EXPECT_EQ(frame.Update(screen, false), everyRow);
}

TEST(ConsoleFrame, NothingBlinkingNeedsNoClock) {
  Screen screen;
  ConsoleFrame frame;
  screen.SetColour(30, 0);
  screen.WriteText("*");
  frame.Update(screen, true);
  EXPECT_TRUE(frame.AnyBlinking());
  screen.SetColour(7, 0);
  screen.ClearScreen();
  frame.Update(screen, true);
  EXPECT_FALSE(frame.AnyBlinking());
}

TEST(ConsoleCells, TheNoticeWrapsAtTheConsolesEdge) {
  std::vector<ConsoleCell> cells = NoticeCells("abcdefghijkl", 5, 3);
  ASSERT_EQ(cells.size(), 15u);
  std::u16string text;
  for (const ConsoleCell& cell : cells) {
    text += cell.character;
    EXPECT_EQ(cell.attribute, 0x07);
  }
  EXPECT_EQ(text, u"abcdefghijkl   ");
  EXPECT_EQ(NoticeCells("longer than the console", 4, 2).size(), 8u);
  EXPECT_TRUE(NoticeCells("x", 0, 25).empty());
}

// What stays on the user's console after an error stop: the cursor's row
// as text, blinking cells shown, trailing blanks dropped, other rows not.
TEST(ConsoleCells, TheCursorRowIsTheLineLeftForTheUser) {
  Screen screen;
  screen.MoveTo(3, 1);
  screen.WriteText("art above");
  screen.MoveTo(24, 5);
  screen.SetColour(23, 0);  // blinking light grey
  screen.WriteText("Error 75 at pgm-ctr: 1 \xfa");
  EXPECT_EQ(CursorRowText(screen), u"    Error 75 at pgm-ctr: 1 \u00b7");
  screen.NewLine();
  EXPECT_EQ(CursorRowText(screen), u"");
}

}  // namespace
}  // namespace console

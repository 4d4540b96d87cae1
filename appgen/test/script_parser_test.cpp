#include "script_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "console.h"
#include "screens.h"
#include "scripted_device.h"

namespace appgen {
namespace {

TEST(ScriptParser, ReadsEveryOperationAndConvertsGlyphs) {
  auto parsed = ParseScript(
      "# a comment\n"
      "\n"
      "clear\n"
      "reset\n"
      "colour 25 -\n"
      "  write 22 80 |▓|  \n"
      "write 1 1 | ░ a|b | \n"
      "move 23 1\n"
      "cursor hide\n"
      "wait\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ParsedOp>>(parsed));
  const auto& ops = std::get<std::vector<ParsedOp>>(parsed);
  const std::vector<ParsedOp> expected = {
      ClearOp{},
      ResetTextModeOp{},
      SetColourOp{25, std::nullopt},
      MoveOp{22, 80},
      ParsedTextOp{"\xB2"},
      MoveOp{1, 1},
      ParsedTextOp{" \xB0 a|b "},  // between the first and the last bar
      MoveOp{23, 1},
      CursorOp{false},
      WaitKeyOp{},
  };
  EXPECT_EQ(ops, expected);
}

TEST(ScriptParser, RefusesFaultyLinesWithTheirLineNumber) {
  const struct {
    const char* source;
    const char* why;
  } cases[] = {
      {"paint 1 1\n", "unknown operation"},
      {"colour 32 0\n", "foreground out of range"},
      {"colour 7 8\n", "background out of range"},
      {"colour 7\n", "background missing"},
      {"write 23 1 |x|\n", "below row 22"},
      {"write 1 0 |x|\n", "column 0"},
      {"write 1 80 |xy|\n", "past column 80"},
      {"write 1 1 x\n", "no bars"},
      {"write 1 1 ||\n", "empty text"},
      {"write 1 1 |☃|\n", "no code page 437 glyph"},
      {"write 1 1 |☺|\n", "a control character's picture"},
      {"clear now\n", "trailing words"},
      {"cursor off\n", "unknown visibility"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseScript(std::string("clear\n# fine so far\n") + c.source);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << c.why;
    EXPECT_EQ(std::get<ParseError>(parsed).line, 3) << c.why;
  }
}

TEST(PanelEraser, Covers354CellsInBlackOnBlackKeepingTheirCharacters) {
  testing_support::ScriptedDevice device;
  console::Console console(device, console::BreakBehaviour::kEndAtNextKey);
  console.SetColour(15, 1);
  console.ClearScreen();
  RunScript(console, screens::kPanelEraser);
  const console::Screen& screen = console.screen();
  int covered = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (screen.At(row, column).colour == console::Colour{0, false, 0}) ++covered;
  EXPECT_EQ(covered, 354);
  EXPECT_EQ(screen.RowText(9).substr(45, 32), "12345678901234567890123456789012");
  EXPECT_EQ(screen.RowText(19).substr(46, 27), std::string(27, '1'));
  EXPECT_EQ(screen.RowText(20).substr(56, 9), "<<< >>>  ");
  EXPECT_EQ(screen.At(18, 76).colour, (console::Colour{15, false, 1}));
  EXPECT_EQ(screen.Row(), 21);
  EXPECT_EQ(screen.Column(), 1);
}

}  // namespace
}  // namespace appgen

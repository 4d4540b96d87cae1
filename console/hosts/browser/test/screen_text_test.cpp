// The screen's rows as a screen reader is given them: text as Unicode, the
// art left out, blanks closed up.
#include "screen_text.h"

#include <gtest/gtest.h>

namespace console {
namespace {

using namespace std::literals;

std::string Line(const std::string& rows, int row) {
  std::size_t start = 0;
  for (int skipped = 1; skipped < row; ++skipped) start = rows.find('\n', start) + 1;
  return rows.substr(start, rows.find('\n', start) - start);
}

TEST(ReadableRows, TextWithoutTheArt) {
  struct Case {
    std::string_view cp437;
    std::string_view heard;
    int foreground = 7;
    int background = 0;
  };
  const Case cases[] = {
      {"Name:   Nightjar   ", "Name: Nightjar"},
      {"\xDB\xDB\xB1 Courier \xB0\xDC", "Courier"},
      {"\xC9\xCD\xCD\xBB", ""},
      {"\xBA Pay: 5\x9C \xBA", "Pay: 5\xC2\xA3"},                 // £ as itself
      {"Caf\x82\xFE\x10 next", "Caf\xC3\xA9 \xE2\x96\xBA next"},  // é, the square left out, ►
      {"a\xFF\x00z"sv, "a z"},
      {"[N\xFA\xFA\xFA]  \xF9Ok\xF9", "[N ] Ok"},  // a field's filling dots
      {"12345", "", 1, 1},                         // blue on blue: not seen
      {"12345", "12345", 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.heard));
    Screen screen;
    screen.SetColour(c.foreground, c.background);
    screen.MoveTo(3, 5);
    screen.WriteText(c.cp437);
    std::string rows = ReadableRows(screen);
    EXPECT_EQ(Line(rows, 3), c.heard);
    EXPECT_EQ(Line(rows, 2), "");
    EXPECT_EQ(Line(rows, 25), "");
  }
}

}  // namespace
}  // namespace console

// The ANSI art files byte by byte: row ends, colour codes, control bytes,
// and the SAUCE record at its documented offsets.
#include "ans_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gallery.h"

namespace tools {
namespace {

const std::string kReset = "\x1B[0m";

console::Screen ScreenWith(std::initializer_list<std::pair<int, std::string>> rows,
                           console::Colour colour = {}) {
  console::Screen screen;
  screen.SetColour(colour);
  for (const auto& [row, text] : rows) {
    screen.MoveTo(row, 1);
    screen.WriteText(text);
  }
  return screen;
}

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int time = 0; time < times; ++time) out += piece;
  return out;
}

TEST(AnsiArt, RowEndsAndColourCodes) {
  struct Case {
    const char* name;
    console::Screen screen;
    std::string expected;
  };
  console::Screen colours = ScreenWith({{1, "a"}});
  colours.SetColour(console::Colour{12, true, 1});  // bright red, blinking, on blue
  colours.WriteText("b");
  colours.SetColour(console::Colour{4, true, 1});  // bright off: only a reset does that
  colours.WriteText("c");
  colours.SetColour(console::Colour{4, false, 0});
  colours.WriteText("d");
  colours.SetColour(console::Colour{8, false, 3});
  colours.WriteText("  ");  // blanks on a colour are kept at the end of a row
  const Case cases[] = {
      {"a full row wraps by itself; the last row gets one cell",
       ScreenWith({{1, std::string(80, 'x')}, {2, "ab"}}),
       kReset + std::string(80, 'x') + "ab\r\n" + Repeated("\r\n", 22) + " " + kReset},
      {"blanks on black at a row's end are left out",
       ScreenWith({{1, "a  "}, {25, std::string(79, ' ') + "z"}}),
       kReset + "a\r\n" + Repeated("\r\n", 23) + std::string(79, ' ') + "z" + kReset},
      {"bright, blink and colours as an ANSI.SYS viewer reads them", colours,
       kReset + "a\x1B[1;5;31;44mb\x1B[0;5;31;44mc\x1B[0;31md\x1B[1;30;46m  \r\n" +
           Repeated("\r\n", 23) + kReset + " " + kReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiArt(c.screen), c.expected);
  }
}

// A viewer acts on NUL, BEL, BS, TAB, LF, CR, EOF and ESC; none may reach
// it from a cell, whatever the cell holds.
TEST(AnsiArt, NoCellReachesTheViewerAsAControlByte) {
  console::Screen screen;
  for (int index = 0; index < console::Screen::kRows * console::Screen::kColumns; ++index)
    screen.At(index / 80 + 1, index % 80 + 1) = {static_cast<std::uint8_t>(index), {7, false, 1}};
  std::string art = AnsiArt(screen);
  std::string cells;
  for (std::size_t at = 0; at < art.size(); ++at) {
    if (art.compare(at, 2, "\x1B[") == 0) {
      at = art.find('m', at);
      continue;
    }
    if (art.compare(at, 2, "\r\n") == 0) {
      ++at;
      continue;
    }
    cells += art[at];
  }
  EXPECT_EQ(cells.find_first_of(std::string("\x00\x07\x08\x09\x0A\x0D\x1A\x1B", 8)),
            std::string::npos);
  EXPECT_EQ(cells.size(), 2000u) << "every cell written exactly once";
}

TEST(SauceRecord, FieldsAtTheirOffsets) {
  Sauce sauce;
  sauce.title = "appgen_title";
  sauce.author = "QoR";
  sauce.group = "QoR";
  sauce.date = "20261230";
  sauce.fileSize = 0x01020304;
  std::string record = SauceRecord(sauce);
  ASSERT_EQ(record.size(), kSauceRecordSize);
  std::string expected = "SAUCE00" + std::string("appgen_title") + std::string(23, ' ') + "QoR" +
                         std::string(17, ' ') + "QoR" + std::string(17, ' ') + "20261230" +
                         std::string("\x04\x03\x02\x01", 4) +  // file size, little-endian
                         std::string("\x01\x01", 2) +          // character, ANSI
                         std::string("\x50\x00\x19\x00", 4) +  // 80 wide, 25 lines
                         std::string(4, '\0') +                // TInfo3, TInfo4
                         std::string("\x00\x00", 2) +          // no comments; blink, not iCE
                         "IBM VGA" + std::string(15, '\0');
  EXPECT_EQ(record, expected);
}

TEST(SauceRecord, LongTextIsCutToItsField) {
  Sauce sauce;
  sauce.title = std::string(40, 't');
  sauce.fontName = std::string(30, 'f');
  std::string record = SauceRecord(sauce);
  ASSERT_EQ(record.size(), kSauceRecordSize);
  std::optional<Sauce> read = ReadSauce(record);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, std::string(35, 't'));
  EXPECT_EQ(read->fontName, std::string(21, 'f')) << "TInfoS keeps its closing NUL";
  EXPECT_FALSE(ReadSauce(record.substr(1)));
  EXPECT_FALSE(ReadSauce("SAUCE01" + record.substr(7)));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The files `make screens` wrote into docs/screens/ans, read back.
TEST(SauceRecord, EveryShippedArtFileReadsBack) {
  for (const GalleryScreen& screen : Gallery()) {
    SCOPED_TRACE(std::string(screen.name));
    std::string file = ReadFile(std::filesystem::path(QOR_SOURCE_DIR) / "docs/screens/ans" /
                                (std::string(screen.name) + ".ans"));
    std::optional<Sauce> sauce = ReadSauce(file);
    ASSERT_TRUE(sauce) << "no SAUCE record; run `make screens`";
    Sauce expected;
    expected.title = screen.name;
    expected.author = kArtAuthor;
    expected.group = kArtGroup;
    expected.date = kReleaseDate;
    expected.fileSize = static_cast<std::uint32_t>(file.size() - 1 - kSauceRecordSize);
    EXPECT_EQ(*sauce, expected);
    EXPECT_EQ(file.find(kEndOfFile), sauce->fileSize) << "the first EOF byte ends the art";
  }
}

}  // namespace
}  // namespace tools

// Glyphs gathered from console fonts: by character through each font's
// Unicode table, with the look-alikes the fonts file ► and ◄ under, and a
// clear fault for a font that cannot be read or a byte no font has.
#include "console_font.h"

#include <gtest/gtest.h>

#include <string>

#include "cp437.h"

namespace console {
namespace {

// A PSF 1 font of 256 glyphs: glyph i is i on every line, and maps to the
// characters `table[i]` (none for the rest).
std::string Psf1(const std::vector<std::vector<char16_t>>& table) {
  std::string font = {'\x36', '\x04', '\x02', '\x10'};
  for (int glyph = 0; glyph < 256; ++glyph) font += std::string(16, static_cast<char>(glyph));
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (glyph < int(table.size()))
      for (char16_t unit : table[glyph])
        font += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    font += "\xFF\xFF";
  }
  return font;
}

// A font with every code page 437 character at its own byte but the two
// triangles, which it has only as ▶ and ◀, and 'A' also in a sequence.
std::string FullFont() {
  std::vector<std::vector<char16_t>> table(256);
  for (int byte = 1; byte < 256; ++byte)
    table[byte] = {static_cast<char16_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte)))};
  table[0x10] = {u'\u25B6'};
  table[0x11] = {u'\u25C0'};
  table[0x42] = {u'B', 0xFFFE, u'A', 0x0301};  // a sequence names no single character
  return Psf1(table);
}

TEST(ConsoleFont, EachByteTakesTheGlyphOfItsCharacter) {
  std::string font = FullFont();
  std::array<std::string_view, 1> fonts = {font};
  FontAssembly assembly = GlyphsFromConsoleFonts(fonts);
  ASSERT_TRUE(assembly.glyphs) << assembly.fault;
  const GlyphSet& glyphs = *assembly.glyphs;
  EXPECT_EQ(glyphs['A'][7], 'A');
  EXPECT_EQ(glyphs[0x10][0], 0x10);  // ► from ▶
  EXPECT_EQ(glyphs[0xDB][15], 0xDB);
  EXPECT_EQ(glyphs[' '], Glyph{});
  EXPECT_EQ(glyphs[0x00], Glyph{});
  EXPECT_EQ(glyphs[0xFF], Glyph{});
}

TEST(ConsoleFont, EarlierFontsWinAndLaterOnesFillTheGaps) {
  std::vector<std::vector<char16_t>> onlyA(0x61);
  onlyA[0x60] = {u'A'};
  std::string first = Psf1(onlyA);
  std::string second = FullFont();
  std::array<std::string_view, 2> fonts = {first, second};
  FontAssembly assembly = GlyphsFromConsoleFonts(fonts);
  ASSERT_TRUE(assembly.glyphs) << assembly.fault;
  EXPECT_EQ((*assembly.glyphs)['A'][0], 0x60);
  EXPECT_EQ((*assembly.glyphs)['Z'][0], 'Z');
}

TEST(ConsoleFont, FaultsNameWhatIsWrong) {
  std::string missing = FullFont();
  std::vector<std::vector<char16_t>> table(256);
  for (int byte = 1; byte < 256; ++byte)
    if (byte != 0xB1)
      table[byte] = {static_cast<char16_t>(Cp437ToUnicode(static_cast<std::uint8_t>(byte)))};
  table[0x10] = {u'\u25B6'};
  table[0x11] = {u'\u25C0'};
  missing = Psf1(table);
  std::string truncated = FullFont().substr(0, 4 + 256 * 16 + 10);
  std::string wide = FullFont();
  wide[3] = 14;  // an 8 x 14 font
  struct Case {
    std::string font;
    std::string fault;
  };
  const Case cases[] = {
      {missing, "no font has a glyph for byte 177"},
      {truncated, "font 1 is no 8 x 16 PSF 1 font with a Unicode table"},
      {wide, "font 1 is no 8 x 16 PSF 1 font with a Unicode table"},
      {"PK\x03\x04", "font 1 is no 8 x 16 PSF 1 font with a Unicode table"},
  };
  for (const Case& c : cases) {
    std::array<std::string_view, 1> fonts = {c.font};
    FontAssembly assembly = GlyphsFromConsoleFonts(fonts);
    EXPECT_FALSE(assembly.glyphs);
    EXPECT_EQ(assembly.fault, c.fault);
  }
}

// The fonts the build embeds have a glyph for every byte that shows one.
TEST(ConsoleFont, BuiltInFontCoversEveryByte) {
  const GlyphSet& glyphs = BuiltInGlyphs();
  for (int byte = 0; byte < 256; ++byte) {
    bool blank = glyphs[byte] == Glyph{};
    EXPECT_EQ(blank, ShowsBlank(static_cast<std::uint8_t>(byte))) << byte;
  }
}

}  // namespace
}  // namespace console

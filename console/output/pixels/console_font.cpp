/*
 * Turns PSF version 1 font bytes into one glyph for each code page 437 byte. ReadPsf1 parses a
 * font into a map from character to glyph, Find searches those maps in the order the fonts were
 * given, and GlyphsFromConsoleFonts walks the code page by way of each byte's Unicode character. A
 * failure travels up as an empty optional and becomes a fault text there; BuiltInGlyphs turns that
 * text into an exception.
 */
#include "console_font.h"

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "cp437.h"
#include "vga_font_files.h"

namespace console {
namespace {

// PSF version 1: two magic bytes, the mode, the glyph height; the glyphs;
// then, per glyph, its UTF-16 code units up to 0xFFFF (0xFFFE opens the
// sequences, which a single cell never needs).
constexpr std::uint8_t kMagic0 = 0x36;
constexpr std::uint8_t kMagic1 = 0x04;
constexpr std::uint8_t kMode512 = 0x01;
constexpr std::uint8_t kModeHasTable = 0x02;
constexpr std::size_t kHeaderSize = 4;
constexpr char16_t kGlyphEnd = 0xFFFF;
constexpr char16_t kSequencesStart = 0xFFFE;

// Characters whose glyph the console fonts file under a look-alike.
constexpr std::array<std::pair<char32_t, char32_t>, 2> kAlternates = {{
    {U'\u25BA', U'\u25B6'},  // ► as ▶
    {U'\u25C4', U'\u25C0'},  // ◄ as ◀
}};

using CharacterGlyphs = std::map<char32_t, Glyph>;

// Little-endian: the bytes B6 25 give 0x25B6. The casts to unsigned come first because plain char
// may be signed, and a negative byte would set the high bits of the result. The caller makes sure
// that at + 1 lies inside the font.
std::uint16_t Unit(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::optional<CharacterGlyphs> ReadPsf1(std::string_view font) {
  if (font.size() < kHeaderSize || static_cast<std::uint8_t>(font[0]) != kMagic0 ||
      static_cast<std::uint8_t>(font[1]) != kMagic1)
    return std::nullopt;
  auto mode = static_cast<std::uint8_t>(font[2]);
  if (static_cast<std::uint8_t>(font[3]) != kCellHeight || !(mode & kModeHasTable))
    return std::nullopt;
  std::size_t count = mode & kMode512 ? 512 : 256;
  // 4 + 256 * 16 = 4100 for 256 glyphs, 8196 for 512.
  std::size_t tableStart = kHeaderSize + count * kCellHeight;
  if (font.size() < tableStart) return std::nullopt;
  CharacterGlyphs glyphs;
  // Runs on across the glyphs: the table has no index, so a glyph's entry is found only by passing
  // the end marks of those before it.
  std::size_t at = tableStart;
  for (std::size_t index = 0; index < count; ++index) {
    Glyph glyph{};
    for (int line = 0; line < kCellHeight; ++line)
      glyph[line] = static_cast<std::uint8_t>(font[kHeaderSize + index * kCellHeight + line]);
    bool inSequences = false;
    for (;; at += 2) {
      // A table that stops before the last glyph's end mark rejects the whole font.
      if (at + 2 > font.size()) return std::nullopt;
      char16_t unit = Unit(font, at);
      if (unit == kGlyphEnd) break;
      if (unit == kSequencesStart) inSequences = true;
      // emplace keeps an existing entry, so the first glyph that claims a character wins within a
      // font.
      if (!inSequences) glyphs.emplace(unit, glyph);
    }
    // The break skipped the loop's own step, so this moves past the end mark.
    at += 2;
  }
  return glyphs;
}

std::optional<Glyph> Find(std::span<const CharacterGlyphs> fonts, char32_t character) {
  for (const CharacterGlyphs& font : fonts)
    if (auto found = font.find(character); found != font.end()) return found->second;
  // Reached only when no font has the character itself, so an exact match in a later font beats a
  // look-alike in an earlier one. No alternate is itself a wanted character, so the recursion goes
  // one level deep.
  for (auto [wanted, alternate] : kAlternates)
    if (wanted == character) return Find(fonts, alternate);
  return std::nullopt;
}

}  // namespace

FontAssembly GlyphsFromConsoleFonts(std::span<const std::string_view> fonts) {
  std::vector<CharacterGlyphs> read;
  for (std::size_t index = 0; index < fonts.size(); ++index) {
    std::optional<CharacterGlyphs> font = ReadPsf1(fonts[index]);
    if (!font)
      return {std::nullopt, "font " + std::to_string(index + 1) +
                                " is no 8 x 16 PSF 1 font with a Unicode table"};
    read.push_back(std::move(*font));
  }
  GlyphSet glyphs{};
  for (int byte = 0; byte < 256; ++byte) {
    auto cell = static_cast<std::uint8_t>(byte);
    // Blank bytes keep the zeroed glyph and can cause no fault.
    if (ShowsBlank(cell)) continue;
    std::optional<Glyph> glyph = Find(read, Cp437ToUnicode(cell));
    if (!glyph) return {std::nullopt, "no font has a glyph for byte " + std::to_string(byte)};
    glyphs[cell] = *glyph;
  }
  return {glyphs, {}};
}

const GlyphSet& BuiltInGlyphs() {
  // Built on the first call and kept until the program ends, so a renderer may hold the reference.
  // If the lambda throws, the next call tries again.
  static const GlyphSet glyphs = [] {
    const std::array<std::string_view, 1> fonts = {vga_font_ibm_vga};
    FontAssembly assembly = GlyphsFromConsoleFonts(fonts);
    if (!assembly.glyphs) throw std::runtime_error("the built-in font: " + assembly.fault);
    return *assembly.glyphs;
  }();
  return glyphs;
}

}  // namespace console

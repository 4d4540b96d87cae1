#pragma once
// The PC's glyphs out of Linux console fonts (PSF version 1, 8 x 16, with
// a Unicode table), so that the picture's font is data read at build time
// like the programs' content, not code.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pixel_renderer.h"

namespace console {

struct FontAssembly {
  std::optional<GlyphSet> glyphs;
  std::string fault;  // why there are none: a font that cannot be read, a byte no font has
};

// Each code page 437 byte takes the glyph that the first font in `fonts`
// maps its character to; the bytes that show blank (ShowsBlank) are blank.
FontAssembly GlyphsFromConsoleFonts(std::span<const std::string_view> fonts);

// The glyphs the pixel renderer draws with, from the console fonts
// embedded at build time; LICENSE names them and their terms.
const GlyphSet& BuiltInGlyphs();

}  // namespace console

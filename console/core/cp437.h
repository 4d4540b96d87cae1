#pragma once
// Code page 437: the PC character set, byte <-> Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Whether a cell byte shows as a blank: the space, and 0x00 (NUL) and 0xFF
// (a no-break space), which have no glyph of their own.
constexpr bool ShowsBlank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

// The glyph a terminal shows for a cell byte. 0x01-0x1F and 0x7F are their
// pictures (☺ ... ▼, ⌂); the bytes that show blank are a space, so no cell
// byte is ever a control character on the wire.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is `codePoint`, if code page 437 has one. Printable
// ASCII maps to itself; the pictures of 0x01-0x1F and 0x7F map back to them.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends `codePoint` as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-8 of a cell byte's glyph.
std::string_view Cp437Utf8(std::uint8_t byte);

// Converts UTF-8 text to code page 437 bytes; nullopt if it is not valid
// UTF-8 or holds a character code page 437 cannot show.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

// Converts code page 437 bytes to UTF-8 glyphs (for tests and pictures).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace console

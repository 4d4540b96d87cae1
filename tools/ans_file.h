#pragma once
// A screen as an ANSI art file: code page 437 bytes with ANSI.SYS colour
// codes, the end-of-file byte and a SAUCE record, as art viewers and
// editors read them.
//
// The colours use only what an ANSI.SYS-style viewer knows: SGR 0 (reset),
// 1 (bright foreground), 5 (blink), 30-37 and 40-47. Each row ends in CR LF,
// except a row whose 80th column is written (the viewer's cursor has already
// wrapped) and the last row. Blank cells on black at the end of a row are
// left out: the viewer's empty canvas shows them the same.
//
// Viewers act on some control bytes instead of drawing their glyph, so a
// cell holding one is written as a look-alike glyph (see Cp437LookAlike).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen.h"

namespace tools {

// The byte that stands for `glyph` in the file: the glyph itself, or for a
// byte a viewer acts on (BEL, BS, TAB, LF, CR, EOF, ESC) and for NUL, a
// glyph that looks like it.
std::uint8_t Cp437LookAlike(std::uint8_t glyph);

// The screen as ANSI text, without end-of-file byte or SAUCE.
std::string AnsiArt(const console::Screen& screen);

// The fields of a SAUCE record (version 00) for a character/ANSI file.
// Text fields are code page 437; longer ones are cut to the field's size.
struct Sauce {
  std::string title;   // 35 bytes
  std::string author;  // 20
  std::string group;   // 20
  std::string date;    // CCYYMMDD
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 1;  // character
  std::uint8_t fileType = 1;  // ANSI
  std::uint16_t width = 80;   // TInfo1
  std::uint16_t lines = 25;   // TInfo2
  std::uint16_t tInfo3 = 0;
  std::uint16_t tInfo4 = 0;
  std::uint8_t comments = 0;         // lines of a comment block; none is written
  std::uint8_t flags = 0;            // ANSI flags: bit 0 set would be iCE colours
  std::string fontName = "IBM VGA";  // TInfoS, at most 21 bytes
  friend bool operator==(const Sauce&, const Sauce&) = default;
};

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr char kEndOfFile = 0x1A;

// The 128-byte record.
std::string SauceRecord(const Sauce& sauce);

// A whole file: the art, the end-of-file byte and the record, whose file
// size is set to the art's length.
std::string AnsFile(const console::Screen& screen, Sauce sauce);

// The record at the end of `file`, with trailing padding removed from the
// text fields; nullopt when the file is too short or the record does not
// start with "SAUCE00".
std::optional<Sauce> ReadSauce(std::string_view file);

}  // namespace tools

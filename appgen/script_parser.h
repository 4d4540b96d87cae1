#pragma once
// Reads the text form of a screen script, as kept in appgen/screens/:
//
//   # a comment; blank lines are ignored
//   clear                    clear the screen in the current colour
//   reset                    text-mode reset (colour 7 on 0)
//   colour FG BG             FG 0-31, BG 0-7; "-" leaves that part unchanged
//   write ROW COL |TEXT|     move to ROW, COL, then a text item; TEXT is
//                            everything between the first and the last "|"
//                            of the line, in UTF-8 glyphs (░▒▓█ ·∙° ─═ ...)
//   move ROW COL             move without writing
//   cursor show | cursor hide
//   wait                     wait for one key press
//
// Text is converted to code page 437 here; a glyph without a code page 437
// form, a control character, or a text item past column 80 or below row 22
// is an error, so a faulty script stops the build, never a user's run.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "script.h"

namespace appgen {

// A text item that owns its code page 437 bytes until they are compiled.
struct ParsedTextOp {
  std::string text;
  friend bool operator==(const ParsedTextOp&, const ParsedTextOp&) = default;
};
using ParsedOp = DrawOpWith<ParsedTextOp>;

struct ParseError {
  int line = 0;
  std::string message;
};

std::variant<std::vector<ParsedOp>, ParseError> ParseScript(std::string_view source);

}  // namespace appgen

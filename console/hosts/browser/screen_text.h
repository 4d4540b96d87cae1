#pragma once
// The screen as words for a screen reader: what the page's live region
// says when rows change. Pure, like the key translation.
#include <string>

#include "screen.h"

namespace console {

// Each row's glyphs as Unicode text, one line per row ('\n' between): the
// art's shades, blocks, line drawing and filling dots (0xB0-0xDF, 0xF9,
// 0xFA, 0xFE) and glyphs in their background's colour read as blanks, runs
// of blanks as one, each row trimmed, so a row of art alone is empty.
std::string ReadableRows(const Screen& screen);

}  // namespace console

#pragma once
// Text from outside (a file name, an argument) in a line for standard
// error: control bytes would end the line early or act on the sysop's
// terminal, so they are written as visible escapes.
#include <string>
#include <string_view>

namespace console {

// `text` with every control character, C0 or C1 (newline as \n, ESC as
// \x1b), and every byte that is not part of well-formed UTF-8 (an overlong
// form, a surrogate, a code point past U+10FFFF, a sequence cut short)
// written as an escape, byte by byte; the rest as it is.
std::string VisibleText(std::string_view text);

}  // namespace console

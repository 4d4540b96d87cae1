#pragma once
// How every answer is read: appgen's line editor and the first-field rule.
#include <cstddef>
#include <string>
#include <string_view>

namespace console {
class Console;
}

namespace appgen {

inline constexpr std::size_t kLineLimit = 255;

// Reads a line at the cursor in the current colour until Enter; returns it
// without the Enter. Backspace (Ctrl-H) and Left remove the last character,
// Escape removes all; every other press is stored and echoed, a key without
// a character as code 0.
std::string ReadLine(console::Console& console);
// The line's first field: a double-quoted text, or the text up to the first
// comma, after leading blanks, tabs and line feeds.
std::string FirstField(std::string_view line);
std::string ReadAnswer(console::Console& console);

}  // namespace appgen

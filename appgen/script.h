#pragma once
// A screen script: a fixed, ordered list of draw operations that paints one
// screen. Later writes overwrite earlier cells; what the last operation
// leaves is what the user sees.
#include <cstdint>
#include <span>
#include <string_view>

namespace console {
class Console;
}

namespace appgen {

struct DrawOp {
  enum class Kind : std::uint8_t {
    kSetColour,      // a: foreground 0-31 or -1 (unchanged), b: background 0-7 or -1
    kMove,           // a: row, b: column
    kText,           // text (code page 437), then a line break
    kClear,          // every cell blank in the current colour, cursor home
    kResetTextMode,  // 80 x 25 colour text mode, colour 7 on 0
    kCursor,         // a: 1 shown, 0 hidden
    kWaitKey,        // one key press, discarded
  };
  Kind kind;
  std::int16_t a = -1;
  std::int16_t b = -1;
  std::string_view text = {};
};

using Script = std::span<const DrawOp>;

void RunScript(console::Console& console, Script script);

}  // namespace appgen

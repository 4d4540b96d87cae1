#pragma once
// A screen script: a fixed, ordered list of draw operations that paints one
// screen. Later writes overwrite earlier cells; what the last operation
// leaves is what the user sees.
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace console {
class Console;
}

namespace appgen {

// Each operation holds only what it needs, so no reader has to know which
// number means what for which operation.
struct SetColourOp {
  std::optional<int> foreground;  // 0-31 (16-31 blink); none: unchanged
  std::optional<int> background;  // 0-7; none: unchanged
  friend bool operator==(const SetColourOp&, const SetColourOp&) = default;
};
struct MoveOp {
  int row;
  int column;
  friend bool operator==(const MoveOp&, const MoveOp&) = default;
};
// Code page 437 text, then a line break.
struct TextOp {
  std::string_view text;
  friend bool operator==(const TextOp&, const TextOp&) = default;
};
// Every cell blank in the current colour, cursor home.
struct ClearOp {
  friend bool operator==(const ClearOp&, const ClearOp&) = default;
};
// 80 x 25 colour text mode, colour 7 on 0.
struct ResetTextModeOp {
  friend bool operator==(const ResetTextModeOp&, const ResetTextModeOp&) = default;
};
struct CursorOp {
  bool shown;
  friend bool operator==(const CursorOp&, const CursorOp&) = default;
};
// One key press, discarded.
struct WaitKeyOp {
  friend bool operator==(const WaitKeyOp&, const WaitKeyOp&) = default;
};

// The operations with their text held as `Text`: a view in a compiled
// script, an owned string while a script is being read.
template <typename Text>
using DrawOpWith =
    std::variant<SetColourOp, MoveOp, Text, ClearOp, ResetTextModeOp, CursorOp, WaitKeyOp>;

using DrawOp = DrawOpWith<TextOp>;
using Script = std::span<const DrawOp>;

void RunScript(console::Console& console, Script script);

// Builds a visitor from one lambda per operation.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments (P1816) yet.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace appgen

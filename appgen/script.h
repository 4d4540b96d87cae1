#pragma once
// A screen script: a fixed, ordered list of draw operations that paints one
// screen. Later writes overwrite earlier cells; what the last operation
// leaves is what the user sees.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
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

// A text item of a compiled script: where its bytes lie in the script's
// characters.
struct StoredTextOp {
  std::uint16_t offset;
  std::uint16_t length;
  friend bool operator==(const StoredTextOp&, const StoredTextOp&) = default;
};
using StoredOp = DrawOpWith<StoredTextOp>;

// A compiled screen script. Its operations hold places in one array of
// characters instead of pointers, so the compiled tables are constants the
// loader maps as they are, with nothing to relocate. Read one by one, the
// operations come out as DrawOps.
class Script {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = DrawOp;
    using difference_type = std::ptrdiff_t;
    using reference = DrawOp;
    using pointer = void;

    Iterator() = default;
    Iterator(const StoredOp* op, std::string_view characters) : op_(op), characters_(characters) {}
    DrawOp operator*() const;
    Iterator& operator++() {
      ++op_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++op_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.op_ == b.op_; }

   private:
    const StoredOp* op_ = nullptr;
    std::string_view characters_;
  };

  constexpr Script(std::span<const StoredOp> ops, std::string_view characters)
      : ops_(ops), characters_(characters) {}
  Iterator begin() const { return {ops_.data(), characters_}; }
  Iterator end() const { return {ops_.data() + ops_.size(), characters_}; }

 private:
  std::span<const StoredOp> ops_;
  std::string_view characters_;
};

void RunScript(console::Console& console, Script script);
// A script built at run time (ScriptBuilder).
void RunScript(console::Console& console, std::span<const DrawOp> ops);

// Builds a visitor from one lambda per operation.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// clang 14 does not deduce an aggregate's template arguments (P1816) yet.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace appgen
